// Every sound the game plays, synthesized at start-up (no audio files): short effects with
// faded edges, and four music loops whose last sample flows into their first. Any thread:
// each call works on its own buffers.
#pragma once

#include "engine/audio_clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace content {

/// Every sound name the game uses (the sound service's clip names), in a fixed order.
const std::vector<std::string>& SoundNames();
/// Synthesizes one clip by name (mono int16 at engine::ClipSampleRate); unknown → logged, empty
/// clip.
engine::AudioClip MakeSound(std::string_view name);
/// Whether the name is one of the music loops (long, and only one plays at a time).
bool IsMusic(std::string_view name);

/// The effects that only one kind of scene plays: the lobby's (shop, gifts, matching), a
/// battle's ends, a challenge's ends. They are made when such a scene names them as it builds,
/// not at start-up, so a run holds only those of the scenes it visits.
enum class SceneKind { Lobby, Battle, Challenge };
const std::vector<std::string>& SceneEffects(SceneKind kind);
bool IsSceneEffect(std::string_view name);

} // namespace content
