#pragma once

#include <memory>

class TForm_Main;
class Submission;
class CostToolSummary;
class Printing;
class Guides;

// The submission page and what the survey gives out: the submission, the
// cost-tool summary, the printing of all pages, the guides and the portal.
class Outputs
{
public:
    explicit Outputs(TForm_Main &main);
    ~Outputs();

    Submission &submission() { return *m_submission; }
    CostToolSummary &costToolSummary() { return *m_costToolSummary; }
    Printing &printing() { return *m_printing; }
    Guides &guides() { return *m_guides; }

private:
    std::unique_ptr<Submission> m_submission;
    std::unique_ptr<CostToolSummary> m_costToolSummary;
    std::unique_ptr<Printing> m_printing;
    std::unique_ptr<Guides> m_guides;
};
