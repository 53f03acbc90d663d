// End-to-end test of the web access in a real browser: headless Chromium
// opens the gateway's address, works in Ovidor through the remote display
// and the stand-in statistics server records what arrived.
//
// Run by CTest (webaccess/tests/CMakeLists.txt), which passes the programs in
// OVIDOR_STATSERVER, OVIDOR_WEBACCESS, OVIDOR_CLIENT and the source folder in
// OVIDOR_SOURCE_DIR. With OVIDOR_WEBACCESS_SHOTS=DIR it also keeps
// screenshots of what the browser showed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
let chromium;
try {
    ({ chromium } = require('playwright-core'));
} catch (e) {
    throw new Error('playwright-core is missing: run tools/setup-debian.sh (it installs ' +
                    'webaccess/browser-test/node_modules)');
}

const env = (name) => {
    const v = process.env[name];
    if (!v)
        throw new Error(`${name} is not set (the test is run by CTest)`);
    return v;
};
const statserverBin = env('OVIDOR_STATSERVER');
const gatewayBin = env('OVIDOR_WEBACCESS');
const clientBin = env('OVIDOR_CLIENT');
const sourceDir = env('OVIDOR_SOURCE_DIR');
const shotsDir = process.env.OVIDOR_WEBACCESS_SHOTS || '';
const chromiumBin = process.env.OVIDOR_CHROMIUM || '/usr/bin/chromium';

// The demo utility and one more account whose password needs a Swiss
// keyboard: umlaut, euro sign (AltGr+E) and at sign (AltGr+2).
const SEETAL = { user: '1000202', password: 'Seetal24', utility: 'Energie Seetal AG' };
const SWISS = { user: '1000808', password: 'Grüezi€@24', utility: 'Gaz du Nord Vaudois SA' };

// Where the login panel's controls are on the session's screen: the window's
// client area starts below the window manager's title bar.
const CLIENT = { x: 4, y: 20 };
const USER_EDIT = { x: CLIENT.x + 490 + 105, y: CLIENT.y + 140 + 12 };
const PASSWORD_EDIT = { x: CLIENT.x + 490 + 105, y: CLIENT.y + 174 + 12 };
const SCREEN = { width: 1008, height: 591 };

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ovidor-webaccess-test-'));
const children = [];
let statserver, gateway, browser;

const md5 = (text) => createHash('md5').update(text, 'utf8').digest('hex');

// Polls `probe` until it returns something truthy or the deadline passes.
async function until(what, probe, timeoutMs = 20000) {
    const started = Date.now();
    const deadline = started + timeoutMs;
    let last;
    while (Date.now() < deadline) {
        try {
            last = await probe();
            if (last) {
                if (process.env.OVIDOR_WEBACCESS_TRACE)
                    console.log(`${what}: ${Date.now() - started} ms`);
                return last;
            }
        } catch (e) {
            last = e;
        }
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : last})`);
}

// Starts a program and waits for its first line on stdout to match `pattern`.
function startProgram(bin, args, pattern, options = {}) {
    return new Promise((resolve, reject) => {
        const child = spawn(bin, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
        children.push(child);
        let out = '', errText = '';
        const timer = setTimeout(() => reject(new Error(`${bin} did not start: ${errText}`)), 30000);
        child.stderr.on('data', (d) => { errText = (errText + d).slice(-4000); });
        child.stdout.on('data', (d) => {
            out += d;
            const line = out.split('\n')[0];
            if (out.includes('\n')) {
                clearTimeout(timer);
                const m = line.match(pattern);
                if (m)
                    resolve({ child, match: m, stderr: () => errText });
                else
                    reject(new Error(`${bin} said: ${line}`));
            }
        });
        child.on('exit', (code) => {
            clearTimeout(timer);
            reject(new Error(`${bin} ended with ${code}: ${errText}`));
        });
    });
}

// An HTTPS request to the gateway (self-signed certificate).
function request(url, headers = {}) {
    return new Promise((resolve, reject) => {
        // A connection of its own, as browsers open display connections.
        const req = https.get(url, { headers, rejectUnauthorized: false, agent: false }, (res) => {
            let body = '';
            res.setEncoding('utf8');
            res.on('data', (d) => { body += d; });
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body }));
        });
        req.on('upgrade', (res, socket) => {
            socket.destroy();
            resolve({ status: res.statusCode, headers: res.headers, body: '' });
        });
        req.on('error', reject);
    });
}

// The opening handshake of a display connection for `token`.
function displayHandshake(baseUrl, token) {
    return request(`${baseUrl}websockify?token=${token}`, {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': randomBytes(16).toString('base64'),
        'Sec-WebSocket-Protocol': 'binary',
    });
}

async function statserverLog() {
    const r = await new Promise((resolve, reject) => {
        https.get(`${statserver.base}_test/log`, {
            rejectUnauthorized: false,
            headers: { Authorization: statserver.authorization },
        }, (res) => {
            let body = '';
            res.on('data', (d) => { body += d; });
            res.on('end', () => resolve(body));
        }).on('error', reject);
    });
    return r.split('\n');
}

// The login of `account` reached the stand-in server: its master data were
// asked for with the key made of user id and password.
async function loginArrived(account) {
    const key = md5(account.user + account.password);
    const requests = (await statserverLog()).filter((line) => line.startsWith('GET '));
    if (requests.some((line) => line.includes(key)))
        return true;
    throw new Error(`no request with ${key} among: ${requests.join(' | ')}`);
}

// --- the browser side --------------------------------------------------------

async function openSession() {
    const context = await browser.newContext({
        ignoreHTTPSErrors: true,
        viewport: { width: SCREEN.width + 40, height: SCREEN.height + 40 },
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: gateway.base.replace(/\/$/, '') });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(gateway.base);
    const m = page.url().match(/\/s\/([0-9a-f]{64})$/);
    assert.ok(m, `the address of a session page, not ${page.url()}`);
    await page.waitForFunction(() => document.body.dataset.state === 'connected', null, { timeout: 30000 });
    const cdp = await context.newCDPSession(page);
    return { context, page, token: m[1], cdp, problems };
}

// The remote display's pixels, as the page shows them.
async function screenPixels(page) {
    const p = await page.evaluate(() => {
        const canvas = document.querySelector('#screen canvas');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = '';
        for (let i = 0; i < data.length; i += 0x8000)
            binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return { width: canvas.width, height: canvas.height, data: btoa(binary) };
    });
    return { ...p, data: Buffer.from(p.data, 'base64') };
}

function pixel(p, x, y) {
    const i = (y * p.width + x) * 4;
    return (p.data[i] << 16) | (p.data[i + 1] << 8) | p.data[i + 2];
}

// The display's picture may be compressed with loss: colours match within
// a few steps.
function near(a, b) {
    for (const shift of [16, 8, 0])
        if (Math.abs(((a >> shift) & 0xff) - ((b >> shift) & 0xff)) > 6)
            return false;
    return true;
}

function share(p, rgb, area) {
    let n = 0, all = 0;
    for (let y = area.y; y < area.y + area.height; y += 2)
        for (let x = area.x; x < area.x + area.width; x += 2) {
            ++all;
            if (near(pixel(p, x, y), rgb))
                ++n;
        }
    return n / all;
}

// The smallest rectangle holding every pixel that differs between two
// pictures of the screen; null when they are alike.
function changedBox(before, after, area = { x: 0, y: 0, width: after.width, height: after.height }) {
    let box = null;
    for (let y = area.y; y < area.y + area.height; ++y)
        for (let x = area.x; x < area.x + area.width; ++x)
            if (!near(pixel(before, x, y), pixel(after, x, y))) {
                if (!box)
                    box = { left: x, top: y, right: x, bottom: y };
                box.left = Math.min(box.left, x);
                box.right = Math.max(box.right, x);
                box.top = Math.min(box.top, y);
                box.bottom = Math.max(box.bottom, y);
            }
    return box;
}

// The screen once it stopped changing.
async function settledScreen(page) {
    let last = await screenPixels(page);
    return until('a still screen', async () => {
        await new Promise((r) => setTimeout(r, 300));
        const now = await screenPixels(page);
        const still = !changedBox(last, now);
        last = now;
        return still && now;
    });
}

// Text typed on the keys that the US and Swiss layouts share, capitals with
// Shift held as a person types them.
async function typePlain(page, text) {
    for (const ch of text) {
        if (/[A-Z]/.test(ch)) {
            await page.keyboard.down('Shift');
            await page.keyboard.press(`Key${ch}`);
            await page.keyboard.up('Shift');
        } else {
            await page.keyboard.press(ch);
        }
    }
}

// One key of a Swiss German keyboard, as the browser reports it.
async function swissKey(cdp, { key, code, vk, altGr = false }) {
    const send = (params) => cdp.send('Input.dispatchKeyEvent', params);
    if (altGr)
        await send({ type: 'rawKeyDown', key: 'AltGraph', code: 'AltRight', windowsVirtualKeyCode: 225 });
    await send({ type: 'keyDown', key, code, text: key, unmodifiedText: key, windowsVirtualKeyCode: vk });
    await send({ type: 'keyUp', key, code, windowsVirtualKeyCode: vk });
    if (altGr)
        await send({ type: 'keyUp', key: 'AltGraph', code: 'AltRight', windowsVirtualKeyCode: 225 });
}

const SWISS_KEYS = {
    'ü': { key: 'ü', code: 'BracketLeft', vk: 186 },
    '€': { key: '€', code: 'KeyE', vk: 69, altGr: true },
    '@': { key: '@', code: 'Digit2', vk: 50, altGr: true },
};

async function typeSwiss(s, text) {
    for (const ch of text) {
        if (SWISS_KEYS[ch])
            await swissKey(s.cdp, SWISS_KEYS[ch]);
        else
            await typePlain(s.page, ch);
    }
}

async function shot(page, name) {
    if (!shotsDir)
        return;
    fs.mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: path.join(shotsDir, name) });
}

// --- the fixture ---------------------------------------------------------------

before(async () => {
    // Certificate for 127.0.0.1, as the demo makes it.
    const cert = path.join(work, 'cert.pem'), key = path.join(work, 'key.pem');
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert,
                             '-days', '2', '-subj', '/CN=localhost',
                             '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1'], { stdio: 'ignore' });

    // The demo data plus the Swiss-keyboard account (a copy of the French
    // utility under another id and password).
    const seed = path.join(work, 'seed');
    fs.cpSync(path.join(sourceDir, 'data/demo'), seed, { recursive: true });
    const accounts = fs.readFileSync(path.join(seed, 'utilities.csv'), 'utf8');
    const french = accounts.split('\n').find((l) => l.includes(';1000404;'));
    assert.ok(french && !french.includes('"'), 'the French demo account as a plain line');
    const fields = french.split(';');
    fields[0] = 'web access test: password typed on a Swiss keyboard';
    fields[1] = SWISS.password;
    fields[3] = SWISS.user;
    fs.writeFileSync(path.join(seed, 'utilities.csv'), accounts.replace(/\n*$/, '\n') + fields.join(';') + '\n');

    const started = await startProgram(statserverBin,
        ['--db', path.join(work, 'statserver.db'), '--seed', seed, '--cert', cert, '--key', key, '--control'],
        /^statserver listening on https:\/\/(127\.0\.0\.1:\d+)$/);
    const ini = fs.readFileSync(path.join(seed, 'statserver.ini'), 'utf8');
    const authUser = (ini.match(/^User=(.*)$/m) || [])[1] || 'Ovidor';
    const passPhrase = ini.match(/^PassPhrase=(.*)$/m)[1].trim();
    statserver = {
        ...started,
        host: started.match[1],
        base: `https://${started.match[1]}/`,
        authorization: 'Basic ' + Buffer.from(`${authUser}:${md5(passPhrase)}`).toString('base64'),
    };

    const clientDir = path.join(work, 'client');
    fs.mkdirSync(clientDir);
    fs.writeFileSync(path.join(clientDir, 'ovidor.ini'), [
        '[Server]',
        `ConfigHost=${statserver.host}`,
        `AuthUser=${authUser}`,
        `AuthPassPhrase=${passPhrase}`,
        `ExtraCaFile=${cert}`,
        `WebAccessHost=${statserver.host}/web`,
        '',
    ].join('\n'));

    const g = await startProgram(gatewayBin,
        ['--client', clientBin, '--client-dir', clientDir, '--cert', cert, '--key', key,
         '--max-sessions', '2', '--run-dir', path.join(work, 'run')],
        /^webaccess listening on (https:\/\/127\.0\.0\.1:(\d+)\/)$/);
    gateway = { ...g, base: g.match[1], port: Number(g.match[2]) };

    browser = await chromium.launch({
        executablePath: chromiumBin,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
});

after(async () => {
    if (browser)
        await browser.close();
    for (const child of children.reverse()) {
        if (child.exitCode === null && child.signalCode === null) {
            const ended = new Promise((r) => child.once('exit', r));
            child.kill('SIGTERM');
            await Promise.race([ended, new Promise((r) => setTimeout(r, 10000))]);
            if (child.exitCode === null && child.signalCode === null)
                child.kill('SIGKILL');
        }
    }
    fs.rmSync(work, { recursive: true, force: true });
});

// --- the tests -----------------------------------------------------------------

let seetal, swiss;

test('a browser gets the login panel of a session of its own', async () => {
    seetal = await openSession();
    const p = await until('the login panel on the display', async () => {
        const px = await screenPixels(seetal.page);
        // The window's background and the white user and password edits.
        const background = share(px, 0xf0f0f0, { x: CLIENT.x, y: CLIENT.y, width: 1000, height: 567 });
        const edits = [pixel(px, USER_EDIT.x, USER_EDIT.y), pixel(px, PASSWORD_EDIT.x, PASSWORD_EDIT.y)];
        if (background > 0.8 && edits.every((c) => near(c, 0xffffff)))
            return px;
        throw new Error(`background ${background}, edits ${edits.map((c) => c.toString(16))}`);
    });
    assert.deepEqual({ width: p.width, height: p.height }, SCREEN);
    await shot(seetal.page, '1-login-panel.png');
    assert.equal((await request(`${gateway.base}s/${seetal.token}/state`)).body, 'running');
});

test('a paste from the browser and typing log the demo user in', async () => {
    const { page } = seetal;
    // The user id comes from the browser's clipboard.
    await page.evaluate((text) => navigator.clipboard.writeText(text), SEETAL.user);
    await page.mouse.click(USER_EDIT.x, USER_EDIT.y);
    await page.keyboard.press('Control+V');
    await page.mouse.click(PASSWORD_EDIT.x, PASSWORD_EDIT.y);
    await typePlain(page, SEETAL.password);
    await page.keyboard.press('Enter');
    await until('the login on the stand-in server', () => loginArrived(SEETAL));
    // The window title (shown as the page's title) names the utility, with
    // " - " between its parts in this mode.
    const title = await until('the title after the login',
                              async () => { const t = await page.title(); return t.includes(SEETAL.utility) && t; });
    assert.match(title, /^ZELVO Ovidor - .+ - .+ - .+$/);
});

test('a second session at the same time: Swiss keyboard, own data, copy to the browser', async () => {
    swiss = await openSession();
    assert.notEqual(swiss.token, seetal.token);
    const { page } = swiss;
    await until('the login panel', async () => near(pixel(await screenPixels(page), USER_EDIT.x, USER_EDIT.y), 0xffffff));
    await page.mouse.click(USER_EDIT.x, USER_EDIT.y);
    await typePlain(page, SWISS.user);
    // Copy in the program lands in the browser's clipboard.
    await page.evaluate(() => navigator.clipboard.writeText('nothing copied yet'));
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+C');
    await until('the copied user id in the browser',
                async () => (await page.evaluate(() => navigator.clipboard.readText())) === SWISS.user);
    await page.mouse.click(PASSWORD_EDIT.x, PASSWORD_EDIT.y);
    await typeSwiss(swiss, SWISS.password);
    await page.keyboard.press('Enter');
    await until('the Swiss-keyboard login on the stand-in server', () => loginArrived(SWISS));
    await until('the second utility in its title', async () => (await page.title()).includes(SWISS.utility));
    if (shotsDir) {
        await page.mouse.move(SCREEN.width / 2, SCREEN.height - 10);
        await settledScreen(page);
        await shot(page, '6-second-session-french.png');
    }
    // Each page shows its own program.
    assert.ok((await seetal.page.title()).includes(SEETAL.utility));
    assert.ok(!(await seetal.page.title()).includes(SWISS.utility));
});

test('the cap on sessions gives a busy page', async () => {
    const r = await request(gateway.base);
    assert.equal(r.status, 503);
    assert.match(r.body, /ausgelastet/);
    assert.match(r.body, /satur/);
});

test('a wrong token gets nothing', async () => {
    const stranger = randomBytes(32).toString('hex');
    for (const token of [stranger, seetal.token.toUpperCase(), seetal.token.slice(1), '']) {
        const page = await request(`${gateway.base}s/${token}`);
        assert.equal(page.status, 404, `page for "${token}"`);
        const display = await displayHandshake(gateway.base, token);
        assert.equal(display.status, 403, `display for "${token}"`);
    }
    // The right token opens the display (the handshake is answered).
    assert.equal((await displayHandshake(gateway.base, seetal.token)).status, 101);
});

test('the session files name no browser token, and what they name opens nothing', async () => {
    // A session's client runs as the gateway's user and can browse and read
    // these files through its file dialogs.
    const run = path.join(work, 'run');
    const files = fs.readdirSync(run, { recursive: true }).map((f) => path.join(run, f));
    const tokenFiles = fs.readdirSync(path.join(run, 'tokens'));
    assert.equal(tokenFiles.length, 2);
    for (const file of files) {
        const text = fs.statSync(file).isFile() ? fs.readFileSync(file, 'latin1') : '';
        for (const token of [seetal.token, swiss.token]) {
            assert.ok(!file.includes(token), `${file} names a browser token`);
            assert.ok(!text.includes(token), `${file} holds a browser token`);
        }
    }
    for (const key of tokenFiles) {
        assert.equal((await request(`${gateway.base}s/${key}`)).status, 404);
        assert.equal((await displayHandshake(gateway.base, key)).status, 403, `display for key ${key}`);
    }
});

test('no display is reachable over TCP', async () => {
    // Every TCP listener of the gateway and its descendants: only the
    // gateway's own address is open beyond loopback, and no session process
    // (display server, window manager, Ovidor) listens on TCP at all.
    const listeners = new Map(); // socket inode -> address
    for (const file of ['/proc/net/tcp', '/proc/net/tcp6']) {
        for (const line of fs.readFileSync(file, 'utf8').split('\n').slice(1)) {
            const f = line.trim().split(/\s+/);
            if (f.length > 9 && f[3] === '0A')
                listeners.set(f[9], f[1]);
        }
    }
    const parentOf = (pid) => {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        } catch (e) {
            return 0;
        }
    };
    const descends = (pid) => {
        for (let p = pid; p > 1; p = parentOf(p))
            if (p === gateway.child.pid)
                return true;
        return false;
    };
    const sessionPrograms = [];
    let publicListeners = 0;
    for (const entry of fs.readdirSync('/proc')) {
        const pid = Number(entry);
        if (!pid || !descends(pid))
            continue;
        const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
        let fds = [];
        try { fds = fs.readdirSync(`/proc/${pid}/fd`); } catch (e) { continue; }
        const own = [];
        for (const fd of fds) {
            let target = '';
            try { target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`); } catch (e) { continue; }
            const m = target.match(/^socket:\[(\d+)\]$/);
            if (m && listeners.has(m[1]))
                own.push(listeners.get(m[1]));
        }
        if (/Xvnc|matchbox|ovidor$/.test(cmd)) {
            sessionPrograms.push(cmd);
            assert.deepEqual(own, [], `${cmd} listens on TCP`);
        }
        for (const address of own) {
            const port = parseInt(address.split(':').pop(), 16);
            const loopback = /^0100007F:/.test(address) || /^0{24}01000000:/.test(address);
            if (port === gateway.port)
                ++publicListeners;
            else
                assert.ok(loopback, `${cmd} listens on ${address} beyond loopback`);
        }
    }
    assert.equal(publicListeners, 1);
    assert.equal(sessionPrograms.filter((c) => /Xvnc/.test(c)).length, 2, sessionPrograms.join(', '));
    assert.equal(sessionPrograms.filter((c) => /ovidor$/.test(c)).length, 2, sessionPrograms.join(', '));
});

test('closing the program ends its session only', async () => {
    const { page } = seetal;
    // Page 3 of the survey, for the record. The click is repeated (slowly,
    // never a double-click) until the page area changes: on a loaded machine
    // a click can come before the window takes input again.
    const pageArea = { x: CLIENT.x + 170, y: CLIENT.y, width: 820, height: 560 };
    await page.mouse.move(SCREEN.width / 2, SCREEN.height - 10);
    const onStart = await settledScreen(page);
    let nextClick = 0;
    await until('page 3 after a click on its menu entry', async () => {
        if (Date.now() >= nextClick) {
            await page.mouse.click(CLIENT.x + 84, CLIENT.y + 3 * 63 + 31);
            await page.mouse.move(SCREEN.width / 2, SCREEN.height - 10);
            nextClick = Date.now() + 3000;
        }
        return changedBox(onStart, await screenPixels(page), pageArea);
    }, 30000);
    const onPage3 = await settledScreen(page);
    await shot(page, '2-page-3-after-login.png');
    // The mouse wheel scrolls the page's description.
    const description = { x: CLIENT.x + 180, y: CLIENT.y + 5, width: 800, height: 105 };
    await page.mouse.move(description.x + 400, description.y + 50);
    // One notch; under load a first notch can arrive before the program
    // knows the pointer is over the description, so another follows now
    // and then until the text moves.
    let notches = 0;
    let nextNotch = 0;
    try {
        await until('the description scrolled by the wheel', async () => {
            if (Date.now() >= nextNotch) {
                await page.mouse.wheel(0, 120);
                ++notches;
                nextNotch = Date.now() + 3000;
            }
            return changedBox(onPage3, await screenPixels(page), description);
        }, 30000);
    } catch (e) {
        // What the screen showed, for the log of a failed run.
        const file = path.join(os.tmpdir(), `ovidor-webaccess-wheel-${process.pid}.png`);
        await page.screenshot({ path: file });
        console.log(`wheel: ${notches} notches, screen kept in ${file}, changed since page 3: ` +
                    JSON.stringify(changedBox(onPage3, await screenPixels(page))));
        throw e;
    }
    if (process.env.OVIDOR_WEBACCESS_TRACE)
        console.log(`wheel notches: ${notches}`);
    await page.mouse.move(SCREEN.width / 2, SCREEN.height - 10);
    const before = await settledScreen(page);
    // The window manager's close button asks the closing question in a
    // dialog with a frame of its own, which the mouse moves by its title bar.
    await page.mouse.click(SCREEN.width - 10, 10);
    const shown = await until('the closing question', async () => {
        const box = changedBox(before, await screenPixels(page));
        if (box && box.right - box.left > 200 && box.bottom - box.top > 80 && box.top > CLIENT.y)
            return box;
        throw new Error(`changed: ${JSON.stringify(box)}`);
    });
    await shot(page, '3-closing-question.png');
    const grip = { x: shown.left + 40, y: shown.top + 8 };
    await page.mouse.move(grip.x, grip.y);
    await page.mouse.down();
    await page.mouse.move(grip.x - 120, grip.y + 90, { steps: 8 });
    await page.mouse.up();
    await until('the dialog at its new place', async () => {
        const box = changedBox(before, await screenPixels(page));
        if (box && Math.abs(box.left - (shown.left - 120)) <= 2 && Math.abs(box.top - (shown.top + 90)) <= 2)
            return box;
        throw new Error(`shown at ${JSON.stringify(shown)}, now ${JSON.stringify(box)}`);
    });
    if (shotsDir)
        await settledScreen(page);
    await shot(page, '4-closing-question-moved.png');
    await page.keyboard.press('Enter'); // "Ja"
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
    assert.ok(await page.isVisible('text=Die Sitzung ist beendet.'));
    await shot(page, '5-session-ended.png');
    // Its token opens nothing any more.
    assert.equal((await request(`${gateway.base}s/${seetal.token}`)).status, 404);
    assert.equal((await displayHandshake(gateway.base, seetal.token)).status, 403);
    // The other session goes on.
    assert.equal((await request(`${gateway.base}s/${swiss.token}/state`)).body, 'running');
    assert.equal(await swiss.page.evaluate(() => document.body.dataset.state), 'connected');
    assert.deepEqual(swiss.problems, []);
    assert.deepEqual(seetal.problems, []);
});
