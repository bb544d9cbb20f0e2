// tervanectl set's FIELD=VALUE arguments (one per line, type row from the first byte) with
// the editors' rules: refused or stored, never a value the editors could not hold.
#include "FuzzSupport.h"
#include "cli/FieldAssignment.h"

#include <string>
#include <vector>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int typeRow = static_cast<int>(data[0] % 16) - 1; // -1 (no type) .. 14
    std::vector<std::string> assignments(1);
    for (std::size_t i = 1; i < size && assignments.size() < 64; ++i) {
        if (data[i] == '\n') assignments.emplace_back();
        else assignments.back() += static_cast<char>(data[i]);
    }
    cli::MemoryEdit edit;
    if (applyAssignments(assignments, typeRow, edit)) return 0;
    FUZZ_CHECK(edit.comment1252.size() <= settings::kCommentMaxLength);
    return 0;
}
