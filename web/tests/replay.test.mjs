// Replays cross between the builds, checkpoint for checkpoint: the
// browser's build and the native one compute the same fight. The bot plays
// map 1 in the page with "?record", "Save replay" writes the run so far, and
// the native program (build/release, the same commit) plays it; a native
// recording plays in the node program, and a seeded headless run ends on
// the same state hash in both.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

const native = process.env.INK_NATIVE || path.join(process.env.INK_ROOT || '.', 'build/release/app/inkblade');
const nodeProgram = process.env.INK_WEB_NODE;

function lastJson(out) {
  return JSON.parse(out.trim().split('\n').pop());
}

// The node program, as scripts/web.sh node runs it.
function runNode(args) {
  return execFileSync('node', ['--no-experimental-fetch', nodeProgram, ...args],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

describe('a replay recorded in the page', { skip: !fs.existsSync(native) && `no native program at ${native}` }, () => {
  let server, browser, page, problems;

  before(async () => {
    server = await h.servePage();
    browser = await h.launchBrowser();
    page = await (await h.phoneContext(browser)).newPage();
    problems = h.watchPage(page);
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it('plays back as a match in the native program', async () => {
    await page.goto(`${server.url}?scene=map1&bot&seed=2&record`);
    await h.waitReady(page);
    assert.ok(await page.locator('#save-replay').isVisible(), 'a recorded run shows "Save replay"');
    await h.waitFor(page, 'five seconds of the bot on map 1', (s) => s.scene === 'map1' && s.game_seconds >= 5, 60000);
    const text = await page.evaluate(() => window.inkblade.saveReplay());
    assert.ok(text && text.startsWith('inkblade-replay'), `the page gave a replay: ${String(text).slice(0, 80)}`);
    assert.equal(await page.evaluate(() => window.inkblade.saveReplay()), null, 'a replay is saved once');

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'inkblade-page-replay-'));
    try {
      const file = path.join(dir, 'page.inkreplay');
      fs.writeFileSync(file, text);
      let out;
      try {
        out = execFileSync(native, ['--replay', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
      } catch (e) {
        assert.fail(`the native program did not play it back (exit ${e.status}): ${e.stdout}${e.stderr}`);
      }
      const verdict = lastJson(out);
      assert.equal(verdict.replay, 'match', out);
      assert.ok(verdict.checkpoints >= 5, `a checkpoint a second: ${out}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(problems, []);
  });
});

describe('the native and the node program', { skip: !(fs.existsSync(native) && nodeProgram) && 'needs both programs' }, () => {
  let dir;
  before(() => { dir = fs.mkdtempSync(path.join(os.tmpdir(), 'inkblade-cross-')); });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('end a seeded headless bot run of map 1 on the same state hash', () => {
    const args = ['--headless', '--scene', 'map1', '--bot', '--seed', '7'];
    const mine = lastJson(execFileSync(native, [...args, '--data-dir', path.join(dir, 'a')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
    const theirs = lastJson(runNode([...args, '--data-dir', path.join(dir, 'b')]));
    assert.equal(mine.outcome, 'completed');
    assert.equal(theirs.state_hash, mine.state_hash);
  });

  it('play a native recording back as a match', () => {
    const file = path.join(dir, 'native.inkreplay');
    execFileSync(native, ['--headless', '--scene', 'map3', '--bot', '--seed', '2', '--record', file,
      '--data-dir', path.join(dir, 'c')], { stdio: 'ignore' });
    const verdict = lastJson(runNode(['--replay', file]));
    assert.equal(verdict.replay, 'match', JSON.stringify(verdict));
  });
});
