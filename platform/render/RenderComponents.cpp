/*
 * Registers three components under their content names and ties their enabled state to the
 * runtime's RenderWorld. Particle systems and animators join its lists on enable and leave on
 * disable, while scene settings copy their fog in once. Animator setters store a value and then
 * log it through Record.
 */
#include "platform/content/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderSettings.h"

CABIN_REGISTER_COMPONENT_AS(platform::ParticleSystem, "ParticleSystem");
CABIN_REGISTER_COMPONENT_AS(platform::Animator, "Animator");
CABIN_REGISTER_COMPONENT_AS(platform::SceneRenderSettings, "RenderSettings");

namespace platform {

void ParticleSystem::OnEnable() {
    runtime().Service<RenderWorld>().Add(*this);
    // Runs on every enable, so a system switched off and on again counts another play.
    if (playOnAwake) Play();
}
void ParticleSystem::OnDisable() {
    // mPlaying is left alone: isPlaying() is false while disabled, and a system that was playing
    // resumes on enable.
    if (auto* w = runtime().FindService<RenderWorld>()) w->Remove(*this);
}

// A copy, so later edits to this component's fog do nothing until its next enable; the last one
// enabled wins.
void SceneRenderSettings::OnEnable() { runtime().Service<RenderWorld>().fog = fog; }

void Animator::Record(Change::Kind kind, const std::string& name, float value) {
    // At 64 entries the oldest goes first, which shifts the rest, so a pointer from lastChange()
    // must not be held across a Record.
    if (mHistory.size() == kHistory) mHistory.erase(mHistory.begin());
    mHistory.push_back(Change{kind, name, value, Time::frameCount()});
}

void Animator::SetTrigger(const std::string& name) {
    mTriggers[name] = true;
    Record(Change::Kind::SetTrigger, name, 1);
}
void Animator::ResetTrigger(const std::string& name) {
    mTriggers[name] = false;
    Record(Change::Kind::ResetTrigger, name, 0);
}
void Animator::SetBool(const std::string& name, bool value) {
    mBools[name] = value;
    Record(Change::Kind::SetBool, name, value ? 1.0f : 0.0f);
}
void Animator::SetFloat(const std::string& name, float value) {
    mFloats[name] = value;
    Record(Change::Kind::SetFloat, name, value);
}
bool Animator::GetTrigger(const std::string& name) const {
    auto it = mTriggers.find(name);
    return it != mTriggers.end() && it->second;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = mBools.find(name);
    return it != mBools.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
}

void Animator::OnEnable() { runtime().Service<RenderWorld>().Add(*this); }

void Animator::OnDisable() {
    if (auto* w = runtime().FindService<RenderWorld>()) w->Remove(*this);
    // History survives either way, and the clearing itself is not recorded.
    if (keepAnimatorStateOnDisable) return;
    mTriggers.clear();
    mBools.clear();
    mFloats.clear();
}

}  // namespace platform
