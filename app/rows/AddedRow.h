#pragma once
// The row an add appends for a file it could convert.

#include "app/rows/RowCodes.h"
#include "app/rows/RowLayout.h"
#include "catalogue/WorkingParameters.h"
#include "engine/component/ConvertRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the add knows of the file when it appends the row.
struct TAddedFile {
    std::string FileName;  // the input record's FileName after AddTask
    int64_t Duration = 0;  // microseconds, from the prober; not above 0 = unknown
    int64_t FileSize = 0;  // bytes, from the prober
    int TaskIndex = 0;     // the add-time task
};

// Caption, duration and size texts, the output record's file name without
// folder, empty progress columns, the task number, the two codes of the
// combos' current positions and the settings of RowSettingsFromOutputOptions;
// the output name's base is the input's name with the entry's extension.
TFileRow AddedFileRow(const TAddedFile& file, const TOutputOptions& output,
                      const TWorkingParameters& params, TFormatPosition format,
                      const TOptionPositions& options, std::string_view decimalSeparator);
