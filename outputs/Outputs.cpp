#include "outputs/Outputs.h"

#include "outputs/CostToolSummary.h"
#include "outputs/Guides.h"
#include "outputs/Printing.h"
#include "outputs/Submission.h"

Outputs::Outputs(TForm_Main &main)
    : m_submission(std::make_unique<Submission>(main)), m_costToolSummary(std::make_unique<CostToolSummary>(main)),
      m_printing(std::make_unique<Printing>(main)), m_guides(std::make_unique<Guides>(main))
{
}

Outputs::~Outputs() = default;
