// The scenes that the browser test shoots and the desktop shoots too, so the two pictures can be
// compared, and a way to run the desktop game headless for its side of each comparison.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// A fixed seed and day, and no adverts, so both sides meet the same lobby and the same first hoop.
export const Options = { seed: '6', date: '2026-12-24', ads: 'off' };

// The compared sizes: a 9:16 phone and a 3:4 tablet.
export const Sizes = ['540x960', '768x1024'];

// Where a player taps, in screen pixels from the top-left: the OK of the note for parents that a
// new player sees first, the lobby's PLAY button, and a spot on the court (a hop) in the game.
export const Taps = {
  '540x960': { noticeOk: [270, 642], play: [270, 570], court: [270, 600] },
  '768x1024': { noticeOk: [384, 742], play: [384, 610], court: [384, 640] },
};

// Where the player's ball rests on the floor when a single game starts at 540x960: x, y, width,
// height in screen pixels from the top-left.
export const BallRest = [230, 765, 80, 80];

// Seconds to let a scene settle before it is shot.
export const SettleSeconds = 1;

// The compared scenes. `start` is the first scene; `dismissNotice` taps the note's OK first.
export const Scenes = [
  { name: 'lobby', start: 'lobby', dismissNotice: true },
  { name: 'game', start: 'game', dismissNotice: false },
];

function run(bin, args, cwd) {
  return new Promise((ok, fail) => {
    execFile(bin, args, { cwd, maxBuffer: 16 << 20, timeout: 120000 }, (err, stdout, stderr) => {
      if (err) fail(new Error(`${bin} ${args.join(' ')} failed (${err.code}): ${stderr.trim().split('\n').slice(-3).join(' | ')}`));
      else ok(stdout);
    });
  });
}

// Runs the desktop game headless from a fresh data folder with `script` (lines of an automation
// script) and returns { summary, screenshot (PNG Buffer, when the script shoots "shot.png") }.
export async function runDesktop(bin, { size, start = 'lobby', autoplay = false, script, seed = Options.seed }) {
  const dir = await mkdtemp(join(tmpdir(), 'hoophop-desktop-'));
  try {
    await writeFile(join(dir, 'script.txt'), script.join('\n') + '\n');
    const args = ['--headless', '--size', size, '--data-dir', join(dir, 'data'), '--seed', seed,
      '--date', Options.date, '--ads', Options.ads, '--start', start, '--script', join(dir, 'script.txt'), '--summary'];
    if (autoplay) args.push('--autoplay');
    const out = await run(bin, args, dir);
    const summary = JSON.parse(out.trim().split('\n').pop());
    let screenshot = null;
    try {
      screenshot = await readFile(join(dir, 'shot.png'));
    } catch {
      // the script took no picture
    }
    return { summary, screenshot };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The desktop's picture of `scene` at `size`, shot as the browser test shoots it (a little later
// with `extraSeconds`).
export async function desktopShot(bin, scene, size, extraSeconds = 0) {
  const script = ['wait ' + SettleSeconds];
  // the desktop host names the note's layer "Notice": a miss of the tap shows here, not as a
  // comparison of two unchanged lobbies
  if (scene.dismissNotice) script.push('expect visible Notice', `tap ${Taps[size].noticeOk.join(' ')}`, 'wait ' + SettleSeconds, 'expect hidden Notice');
  if (extraSeconds > 0) script.push('wait ' + extraSeconds);
  script.push('screenshot shot.png', 'quit');
  const { screenshot } = await runDesktop(bin, { size, start: scene.start, script });
  if (!screenshot) throw new Error(`the desktop took no picture of ${scene.name} at ${size}`);
  return screenshot;
}

// A single game from the lobby through PLAY to the game-over panel, the ball played by the bot,
// as an automation script; with its seed the game is over well inside its last wait.
export const GameSize = '540x960';
export const GameSeed = '2';
export const GameScript = ['wait 1', `tap ${Taps[GameSize].noticeOk.join(' ')}`, 'wait 1', `tap ${Taps[GameSize].play.join(' ')}`,
  'wait 3', 'expect scene main', 'wait 35', 'expect visible gameOverPanel', 'quit'];

// The desktop's summary of that game, to stand beside the browser's.
export async function desktopGame(bin) {
  return (await runDesktop(bin, { size: GameSize, autoplay: true, script: GameScript, seed: GameSeed })).summary;
}

// A new player gives a name in kana and picks an avatar (the match panel then shows the name),
// closes it and turns the music off in the settings; the picture is taken on the match panel.
export const ProfileScript = ['wait 1', 'click Notice/Card/OK', 'wait 0.5', 'click PvP', 'wait 1', 'click playerName',
  'type さくら', 'click Icon2', 'click SelectPlayerCompleted', 'wait 1.5', 'screenshot shot.png', 'click MatchClose',
  'wait 0.5', 'click OpenSettings', 'wait 0.5', 'click TurnOnOrOffMusic', 'wait 0.5', 'quit'];
// Where the match panel shows the player's name at 540x960: x, y, width, height.
export const MatchName = [95, 495, 125, 45];
