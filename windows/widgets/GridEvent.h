#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// One event of a string grid with any number of handlers. Handlers run in
// the order they were attached: a shared list-grid handler attached first
// and a form's own handler attached after it both see every event. Results
// travel through reference parameters (a style to change, a key to drop, a
// comparison result), so each handler sees what the ones before it decided.
template <typename... Args>
class GridEvent
{
public:
    using Handler = std::function<void(Args...)>;

    void attach(Handler handler)
    {
        if (handler)
            m_handlers.push_back(std::move(handler));
    }
    // A handler that belongs to an object: it is skipped once that object is
    // gone. A grid outlives the forms that handle its events while the window
    // is taken down, and a focus change then still raises its events.
    void attach(const QObject *owner, Handler handler)
    {
        if (!handler)
            return;
        const QPointer<const QObject> guard(owner);
        m_handlers.push_back([guard, handler = std::move(handler)](Args... args) {
            if (guard)
                handler(args...);
        });
    }
    void clear() { m_handlers.clear(); }
    bool attached() const { return !m_handlers.empty(); }
    explicit operator bool() const { return attached(); }

    // Runs every handler. A handler may attach another one while it runs;
    // the new one sees the next event, not this one.
    void operator()(Args... args) const
    {
        const std::vector<Handler> handlers = m_handlers;
        for (const Handler &h : handlers)
            h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};
