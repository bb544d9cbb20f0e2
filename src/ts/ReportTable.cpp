#include "ts/ReportTable.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tervane::ts {

namespace {
// calloc of a block this large maps fresh zero pages, which cost nothing until written.
// A record is an implicit-lifetime aggregate, so zeroed storage holds cleared records.
ReportRecord* allocateCleared() {
    void* p = std::calloc(kReportRecordCount, sizeof(ReportRecord));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<ReportRecord*>(p);
}
} // namespace

ReportTable::ReportTable() : m_records(allocateCleared()) {}

ReportTable::ReportTable(const ReportTable& other)
    : m_records(allocateCleared()), m_writtenBegin(other.m_writtenBegin), m_writtenEnd(other.m_writtenEnd) {
    if (m_writtenBegin < m_writtenEnd)
        std::memcpy(m_records + m_writtenBegin, other.m_records + m_writtenBegin,
                    (m_writtenEnd - m_writtenBegin) * sizeof(ReportRecord));
}

ReportTable& ReportTable::operator=(const ReportTable& other) {
    if (this == &other) return *this;
    clear();
    m_writtenBegin = other.m_writtenBegin;
    m_writtenEnd = other.m_writtenEnd;
    if (m_writtenBegin < m_writtenEnd)
        std::memcpy(m_records + m_writtenBegin, other.m_records + m_writtenBegin,
                    (m_writtenEnd - m_writtenBegin) * sizeof(ReportRecord));
    return *this;
}

ReportTable::~ReportTable() { std::free(m_records); }

void ReportTable::clear() {
    for (std::size_t i = m_writtenBegin; i < m_writtenEnd; ++i) m_records[i].clear();
    m_writtenBegin = kReportRecordCount;
    m_writtenEnd = 0;
}

} // namespace tervane::ts
