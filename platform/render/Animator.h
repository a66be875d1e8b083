// Animator: parameters only (triggers, bools, floats) and a record of their changes, which is
// what viewers and tests read. A trigger stays set until reset (no state graph consumes it).
// With keepStateOnDisable the parameters survive a disable; otherwise they reset to defaults.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class Animator : public Behaviour {
public:
    struct Change {
        enum class Kind { SetTrigger, ResetTrigger, SetBool, SetFloat } kind;
        std::string name;
        float value = 0;  // bool as 0/1
        int64_t frame = 0;
    };

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    bool GetTrigger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;

    // The last changes, oldest first (at most kHistory).
    const std::vector<Change>& history() const { return mHistory; }
    const Change* lastChange() const { return mHistory.empty() ? nullptr : &mHistory.back(); }
    static constexpr size_t kHistory = 64;

    bool keepAnimatorStateOnDisable = false;
    std::string controller;  // the authored controller's name, for viewers

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
        v("controller", controller);
    }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Record(Change::Kind kind, const std::string& name, float value);

    std::map<std::string, bool> mTriggers;
    std::map<std::string, bool> mBools;
    std::map<std::string, float> mFloats;
    std::vector<Change> mHistory;
};

}  // namespace platform
