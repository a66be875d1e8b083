// What the terminal's `where` tells a person in the headset of the keys about them: a key in the
// room they stand in, not one on the other side of a wall, however near.
#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/Surroundings.h"
#include "flow/LobbyWalk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

using namespace flow_test;
using cabin::play::actor::ItemGestures;
using cabin::play::actor::Surroundings;
using platform::Vec3;

namespace {

TEST_F(Lobby, WhereNamesAKeyInTheRoomButNotOneBehindTheWall) {
    std::string roomName;
    d.StartReturning();
    ASSERT_TRUE(Meet(roomName));
    Device& actor = d.actor();
    auto scope = actor.Enter();
    auto* driver = dynamic_cast<platform::ScriptedVrDriver*>(actor.rt->Service<platform::VrService>().driver());
    ASSERT_NE(driver, nullptr);
    ItemGestures hands(*actor.rt, *driver);
    Surroundings around(*actor.rt);
    // The key on the hall's bench, by the wall to the living room, brought out as the game does.
    platform::GameObject* hall = platform::GameObject::Find("Hall");
    ASSERT_NE(hall, nullptr);
    platform::Transform* bench = hall->transform().Find("KeyOnBench");
    ASSERT_NE(bench, nullptr);
    platform::GameObject* key = &bench->gameObject();
    key->SetActive(true);

    struct Case {
        const char* from;
        Vec3 eyes;
        bool seen;
    };
    for (const Case& c : {Case{"in the hall", {-0.2f, 1.6f, -1.3f}, true},
                          Case{"in the living room, through the wall", {-3.2f, 1.6f, -1.3f}, false}}) {
        SCOPED_TRACE(c.from);
        bool named = false;
        for (const auto& thing : around.Around(hands, c.eyes))
            if (thing.object.get() == key) named = true;
        EXPECT_EQ(named, c.seen);
        EXPECT_EQ(around.Describe(hands, c.eyes, 0).find("a key") != std::string::npos, c.seen)
            << around.Describe(hands, c.eyes, 0);
    }
}

}  // namespace
