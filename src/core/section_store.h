#pragma once

// Where the detail sheets of the sections live while another section is open. The session keeps
// them in work files; tests and tools may keep them in memory.

#include <map>
#include <vector>

#include "core/records.h"

namespace quorvel {

class SectionLineStore {
  public:
    virtual ~SectionLineStore() = default;
    // The lines of section n, without a placeholder; empty when it has none.
    virtual std::vector<LineRecord> load(int section) = 0;
    virtual void save(int section, const std::vector<LineRecord>& lines) = 0;
};

class MemorySectionStore : public SectionLineStore {
  public:
    std::vector<LineRecord> load(int section) override {
        auto it = sheets_.find(section);
        return it == sheets_.end() ? std::vector<LineRecord>() : it->second;
    }
    void save(int section, const std::vector<LineRecord>& lines) override {
        sheets_[section] = lines;
    }

  private:
    std::map<int, std::vector<LineRecord>> sheets_;
};

}  // namespace quorvel
