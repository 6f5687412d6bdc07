// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's file commands: analysing a wave file (Ctrl+F), merging a code-book file
// into the book (Ctrl+O) and saving the book now (Ctrl+S). The form refreshes itself from
// what they report.

class QWidget;

namespace sorvel {
class CDtmfD;
class CDtmfEngine;
} // namespace sorvel

namespace sorvel::gui {

class FileCommands {
  public:
    enum class Merge { kCancelled, kMerged, kFailed };

    FileCommands(QWidget& owner, sorvel::CDtmfD& document, sorvel::CDtmfEngine& engine);

    // Asks for a wave file, starts its analysis, and keeps its directory for the next time.
    void AnalyseWaveFile();
    // Asks for a code-book file and adds its entries to the book. A failed merge may still
    // have added entries.
    Merge MergeBook();
    // Writes the book to its path name, asking for one first when there is none; whether the
    // path name changed.
    bool SaveBook();

  private:
    QWidget& m_owner;
    sorvel::CDtmfD& m_document;
    sorvel::CDtmfEngine& m_engine;
};

} // namespace sorvel::gui
