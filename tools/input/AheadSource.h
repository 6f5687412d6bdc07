// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sample source converted on a thread of its own, a few pieces ahead of the analysis.

#include <memory>

#include "ReadAhead.h"
#include "SampleSource.h"

namespace sorvel::tools {

class AheadSource : public SampleSource {
  public:
    // Takes the source and starts converting; throws std::system_error when no thread can be
    // had, and source is then left as it was.
    explicit AheadSource(std::unique_ptr<SampleSource>& source);
    ~AheadSource() override;

    long Read(int16_t* out, std::size_t max) override;
    const std::string& Error() const override { return m_source->Error(); }
    std::string Warning() const override { return m_source->Warning(); }

  private:
    std::unique_ptr<SampleSource> m_source;
    std::unique_ptr<ReadAhead> m_ahead; // reads m_source; gone before it
};

} // namespace sorvel::tools
