// The node link of the web program: the same summary as the native
// program, and the host's files under --data-dir, --record and --replay.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';

const program = process.env.INK_WEB_NODE;
const native = path.join(process.env.INK_ROOT || '.', 'build', 'release', 'app', 'inkblade');

function runWeb(args) {
  return execFileSync('node', ['--no-experimental-fetch', program, ...args], { encoding: 'utf8' });
}

describe('the program under node', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'inkblade-node-'));
  const args = ['--headless', '--scene', 'map1', '--bot', '--seed', '7'];
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('plays map 1 with the bot and prints the native summary\'s keys', () => {
    const web = JSON.parse(runWeb([...args, '--data-dir', path.join(dir, 'web')]));
    assert.equal(web.scene, 'map1');
    assert.equal(web.log_errors, 0);
    assert.match(web.state_hash, /^[0-9a-f]{16}$/);
    assert.ok(['completed', 'game_over', 'time_over'].includes(web.outcome), `the map ended: ${web.outcome}`);
    assert.ok(fs.existsSync(path.join(dir, 'web', 'settings.db')), 'the save is in the host folder');
    if (fs.existsSync(native)) {
      const mine = JSON.parse(execFileSync(native, [...args, '--data-dir', path.join(dir, 'native')],
        { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } }));
      assert.deepEqual(Object.keys(web), Object.keys(mine));
    }
  });

  it('records a replay to a host file and plays it back to a match', () => {
    const replay = path.join(dir, 'map1.replay');
    runWeb([...args, '--frames', '300', '--data-dir', path.join(dir, 'rec'), '--record', replay]);
    assert.ok(fs.statSync(replay).size > 0);
    const out = runWeb(['--replay', replay]).trim().split('\n');
    assert.equal(JSON.parse(out[out.length - 1]).replay, 'match');
  });

  // The web's library writes and reads floating-point text through the
  // engine's own stand-ins; a save shows the same in both builds.
  it('shows an imported save exactly as the native program does', { skip: !fs.existsSync(native) }, () => {
    const floats = [0.0001, 100000, 1e6, 123456, 0.1, 1.5, -2.25, 3.1415927, 1e-10, 0, 1234567, 16.135, 1e38, 120];
    const save = path.join(dir, 'floats.json');
    fs.writeFileSync(save, JSON.stringify({
      format: 'inkblade-save', version: 1,
      values: floats.map((v, i) => ({ key: `f${String(i).padStart(2, '0')}`, type: 'float', value: v })),
    }));
    const nativeEnv = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' };
    const show = (run, folder) => {
      run(['save', 'import', save, '--data-dir', folder]);
      return run(['save', 'show', '--data-dir', folder]).split('\n').slice(1).join('\n');
    };
    const web = show(runWeb, path.join(dir, 'show-web'));
    const mine = show((a) => execFileSync(native, a, { encoding: 'utf8', env: nativeEnv }), path.join(dir, 'show-native'));
    assert.match(web, /"f07"\tfloat\t3\.1415927/);
    assert.equal(web, mine);
  });
});
