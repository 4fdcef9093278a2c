// What the shell reads of the lobby: the summary's "lobby" object.
#pragma once

/// Publishes the lobby's facts for the scene "lobby" (once is enough; again does no harm).
void PublishLobbyFacts();
