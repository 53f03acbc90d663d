#pragma once

#include "server/rules/UploadStep.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <initializer_list>

class ServerSession;

// The uploads of a save or of the submission, run in order and stopped at the
// first refusal. `afterStep` runs after every accepted step with the number
// of steps done so far and the number of steps; a chain drives its progress
// bar from it.
class UploadChain
{
public:
    using StepHook = std::function<void(int done, int count)>;

    UploadChain(std::initializer_list<UploadStep> steps) : m_steps(steps) {}
    explicit UploadChain(QVector<UploadStep> steps) : m_steps(std::move(steps)) {}
    // Each prefix a step of its own.
    static UploadChain OfPrefixes(const QStringList &prefixes);

    UploadChain &afterStep(StepHook hook)
    {
        m_afterStep = std::move(hook);
        return *this;
    }

    int count() const { return int(m_steps.size()); }
    const QVector<UploadStep> &steps() const { return m_steps; }

    // 0 when every step was accepted, else the 1-based number of the step
    // that was refused (the steps after it were not sent).
    int run(ServerSession &server) const;
    // True when every step was accepted.
    bool runAll(ServerSession &server) const { return run(server) == 0; }

private:
    QVector<UploadStep> m_steps;
    StepHook m_afterStep;
};
