// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notification target of a wave buffer: the owner told when its device is done.

namespace sorvel {

class CWaveIO;

class WaveNotify {
  public:
    virtual ~WaveNotify() = default;
    virtual void OnWaveOutDone(CWaveIO& wave) = 0; // MM_WOM_DONE
    virtual void OnWaveInData(CWaveIO& wave) = 0;  // MM_WIM_DATA
};

} // namespace sorvel
