#pragma once

/// Builds the lobby scene (index 0).
void BuildLobbyScene();
