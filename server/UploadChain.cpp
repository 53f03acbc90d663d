/*
 * Runs a sequence of upload steps under one sending panel: each step may send the master data and
 * then the answers of its prefixes in order. The chain stops at the first failed step, reports
 * which one it was, and otherwise calls an optional callback after each completed step.
 */
#include "server/UploadChain.h"

#include "server/ServerSession.h"

UploadChain UploadChain::OfPrefixes(const QStringList &prefixes)
{
    QVector<UploadStep> steps;
    // One answers-only step per prefix, in the given order.
    for (const QString &p : prefixes)
        steps.append(UploadStep::Answers(p));
    return UploadChain(std::move(steps));
}

int UploadChain::run(ServerSession &server) const
{
    // One sending panel for the whole chain.
    const ServerSession::Sending sending(server);
    for (int i = 0; i < m_steps.size(); ++i) {
        const UploadStep &step = m_steps.at(i);
        // The master data goes first; if it fails, the step's answers are not sent.
        bool ok = !step.masterData || server.UploadMasterData();
        for (const QString &prefix : step.prefixes) {
            if (!ok)
                break;
            ok = server.UploadAnswers(prefix);
        }
        // Returns the 1-based number of the failed step, so a failure in the second step gives 2
        // and no later step runs; 0 means every step succeeded.
        if (!ok)
            return i + 1;
        if (m_afterStep)
            m_afterStep(i + 1, int(m_steps.size()));
    }
    return 0;
}
