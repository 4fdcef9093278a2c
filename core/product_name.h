// The game's own names, which the engine takes from the boot.
#pragma once

/// Gives the engine the game's names: its lock file, per-user folder, font variable and the
/// page's storage hook. Every program of the game does it first (the shell's Start and Boot).
void NameProduct();
