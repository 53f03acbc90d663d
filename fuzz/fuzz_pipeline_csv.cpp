// The CSV file of the pipeline grid as the import reads it: the file's bytes
// (UTF-8 or the Windows code page of older files), ";"-separated lines.
#include "PipelineImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::CheckPipelineImport(TextFileContent(bytes), QLatin1Char(';'));
    return 0;
}
