// A block pasted from the clipboard into the pipeline grid: any text the
// clipboard holds (lone surrogates and control characters included),
// Tab-separated lines.
#include "PipelineImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzz::CheckPipelineImport(fuzz::ConsumeText(input), QLatin1Char('\t'));
    return 0;
}
