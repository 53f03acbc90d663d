#pragma once

#include <QChar>
#include <QKeyEvent>

#include <functional>
#include <memory>

// A key-press handler that sees the typed character and may change or drop
// it (QChar(0) drops the key). Used by edits, memos and grid editors.
using KeyPressFilter = std::function<void(QChar &)>;

// Applies `filter` to a key event. Returns nullptr when the key is to be
// dropped, the event itself when it passes unchanged, or `replacement`
// (filled in) when the character was changed. The editing shortcuts (select
// all, undo, redo) type no character and always pass.
QKeyEvent *FilterKeyEvent(const KeyPressFilter &filter, QKeyEvent *event,
                          std::unique_ptr<QKeyEvent> &replacement);
