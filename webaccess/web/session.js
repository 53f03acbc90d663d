// The session page: shows the session's remote display and carries the
// keyboard, the mouse and the clipboard between the browser and Ovidor.
import RFB from '/novnc/core/rfb.js';

const token = location.pathname.split('/')[2] || '';
const screen = document.getElementById('screen');
const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
const rfb = new RFB(screen, scheme + location.host + '/websockify?token=' + token, { shared: true });
rfb.scaleViewport = false;
rfb.resizeSession = false;
rfb.focusOnClick = true;
rfb.showDotCursor = true;

function setState(state) {
    document.body.dataset.state = state;
}

rfb.addEventListener('connect', () => {
    setState('connected');
    rfb.focus();
});

rfb.addEventListener('disconnect', async () => {
    // Ask the gateway whether the session is over or only the connection.
    let state = 'interrupted';
    try {
        const reply = await fetch('/s/' + token + '/state', { cache: 'no-store' });
        if ((await reply.text()).trim() !== 'running')
            state = 'ended';
    } catch (e) {
        // the gateway itself is gone: nothing to reconnect to
        state = 'ended';
    }
    setState(state);
});

// The window title of the program is the display's name.
rfb.addEventListener('desktopname', (e) => {
    document.title = e.detail.name;
});

// Copy in the program: the text goes to the browser's clipboard.
rfb.addEventListener('clipboard', (e) => {
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(e.detail.text).catch(() => {});
});

// Paste in the program: the browser's clipboard goes to the program first,
// then the paste key follows on the same connection (so it arrives after the
// text). The key itself is kept from the display so that the browser fires
// its paste event.
const XK_v = 0x0076;
function isPasteKey(e) {
    return (e.ctrlKey && !e.altKey && !e.metaKey && (e.code === 'KeyV' || e.key === 'v' || e.key === 'V'))
        || (e.shiftKey && e.key === 'Insert');
}
let pasteKey = null;
document.addEventListener('keydown', (e) => {
    if (document.body.dataset.state === 'connected' && isPasteKey(e)) {
        pasteKey = e.key === 'Insert' ? 'Insert' : 'v';
        e.stopImmediatePropagation(); // no preventDefault: the browser pastes
    }
}, true);
document.addEventListener('keyup', (e) => {
    if (pasteKey && (e.code === 'KeyV' || e.key === 'Insert' || e.key === 'v' || e.key === 'V'))
        e.stopImmediatePropagation();
}, true);
document.addEventListener('paste', (e) => {
    if (!pasteKey)
        return;
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    e.preventDefault();
    if (text)
        rfb.clipboardPasteFrom(text);
    if (pasteKey === 'Insert') {
        rfb.sendKey(0xff63, 'Insert');
    } else {
        rfb.sendKey(XK_v, 'KeyV');
    }
    pasteKey = null;
});
