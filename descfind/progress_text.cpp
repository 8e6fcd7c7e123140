/*
 * Builds the text from separate writes to one output, in reading order, so the leading CR goes
 * first.
 */
#include "progress_text.h"

#include "line_file.h"

void WriteProgress(int32_t lineCount, uint16_t missingCount) {
    WriteText(StandardOutput, Lit("\rLines: "));
    WriteNumber(StandardOutput, lineCount);
    WriteText(StandardOutput, Lit(", missing "));
    WriteNumber(StandardOutput, missingCount);
    WriteText(StandardOutput, Lit("      "));
    xEndStatement(StandardOutput);
}
