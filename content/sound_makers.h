// The sound builders behind MakeSound, grouped by kind. Internal to content/.
#pragma once

#include "engine/audio_clip.h"

#include <string>

namespace content {

// sound_effects.cpp: impacts, swishes, buttons and buzzers.
engine::AudioClip MakeBoardThud(const std::string& name, int variant);
engine::AudioClip MakeGroundThud(const std::string& name);
engine::AudioClip MakeRimClang(const std::string& name, int variant);
engine::AudioClip MakeSwish(const std::string& name, int variant);
engine::AudioClip MakeHop(const std::string& name, int variant);
engine::AudioClip MakeClick(const std::string& name, int variant); // 0 click, 1 back, 2 short
engine::AudioClip MakeNoMoney(const std::string& name);
engine::AudioClip MakeWhistleTrill(const std::string& name);
engine::AudioClip MakeBoom(const std::string& name);
engine::AudioClip MakeTimeUp(const std::string& name);

// jingles.cpp: cheers, chimes, stings and fanfares.
engine::AudioClip MakeTip(const std::string& name, int variant); // 0..5
engine::AudioClip MakeCountDown(const std::string& name);
engine::AudioClip MakeBattleStart(const std::string& name);
engine::AudioClip MakeBattlePlay(const std::string& name);
engine::AudioClip MakeBattleWin(const std::string& name);
engine::AudioClip MakeBattleLose(const std::string& name);
engine::AudioClip MakeCheckIn(const std::string& name);
engine::AudioClip MakeMatchFound(const std::string& name);
engine::AudioClip MakeChallengeSuccess(const std::string& name);
engine::AudioClip MakeChallengeFail(const std::string& name);
engine::AudioClip MakeUnlock(const std::string& name, bool inGame);

// music.cpp: the four loops.
enum class Tune { Lobby, Game, MatchBattle, Challenge };
engine::AudioClip MakeMusic(const std::string& name, Tune tune);

} // namespace content
