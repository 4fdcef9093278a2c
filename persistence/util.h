// Small device questions the game asks around battles.
#pragma once

class Util {
public:
  Util() = delete;
  /// True when the device reports any network (carrier data or a local network), false when
  /// no network is reachable. A battle is searched for and kept going only while this holds.
  static bool GetNewWorkStatus();
};
