// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One block of PCM samples with its format, able to record into it, play it, grow by
// appending from another buffer, and be written to or read from a RIFF WAVE file.
// One object drives at most one device at a time, always with its whole buffer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/AtomicFile.h"
#include "sound/WaveDevice.h"
#include "sound/WaveFormat.h"
#include "sound/WaveNotify.h"

namespace sorvel {

// Result of Play and Record.
enum StartCode : int {
    kStartOk = 0,
    kStartNoMemory = 1,
    kStartCannotLock = 2,
    kStartCannotOpen = 3,
    kStartCannotStart = 4,
};

// Result of LoadWave and LoadComment.
enum LoadCode : int {
    kLoadOk = 0,
    kLoadCannotOpen = 1,
    kLoadNotPcmWave = 2,
    kLoadNoMemory = 3,
    kLoadShortRead = 4,
};

class CWaveIO {
  public:
    CWaveIO() = default;
    ~CWaveIO();
    CWaveIO(const CWaveIO&) = delete;
    CWaveIO& operator=(const CWaveIO&) = delete;

    void SetFormat(uint32_t rate, uint16_t channels, uint16_t bits, WaveNotify* window);
    bool Allocate(uint32_t frames);
    bool Append(const CWaveIO& source, uint32_t frames);
    void Free();
    uint8_t* Lock();
    bool Unlock();

    bool OpenRecord();
    bool StartRecord();
    int Record();
    void StopRecord();
    void CloseRecord();
    uint32_t RecordPosition() const;
    uint32_t ResetRecord();

    bool OpenPlay();
    bool StartPlay();
    int Play();
    void StopPlay();
    void ClosePlay();
    uint32_t PlayPosition() const;
    // Whether the open output or input handed its buffer back because the device failed.
    bool OutputFailed() const { return m_output && m_output->Failed(); }
    bool InputFailed() const { return m_input && m_input->Failed(); }

    bool SaveWave(const std::string& fileName);
    // The same file written beside fileName and moved to that name whole (see AtomicFile), so
    // that a failure leaves no part of a file; with Existing::kKeep a file already there is
    // never replaced (EEXIST). 0, or the errno of the failure (EINVAL for a target that is no
    // regular file, or a buffer that cannot be written).
    int SaveWaveAtomically(const std::string& fileName, AtomicFile::Existing existing);
    // The file's bytes in order, as SaveWave writes them, each piece handed to put; false when
    // put refuses one or there is nothing to write.
    bool WriteWave(const std::function<bool(const void* data, std::size_t n)>& put);
    int LoadWave(const std::string& fileName);
    int LoadComment(const std::string& fileName);

    // Read access for owners and tests.
    const WaveFormat& Format() const { return m_format; }
    WaveNotify* NotifyWindow() const { return m_notify; }
    bool HasSamples() const { return m_bHasSamples; }
    uint32_t ByteLength() const { return m_dwBytes; }
    uint32_t FrameCount() const { return m_dwFrames; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsInputOpen() const { return m_input != nullptr; }
    bool IsOutputOpen() const { return m_output != nullptr; }
    // The samples as 16-bit values (16-bit formats); null without sample memory.
    int16_t* Samples16() { return m_bHasSamples ? m_storage.data() : nullptr; }
    const int16_t* Samples16() const { return m_bHasSamples ? m_storage.data() : nullptr; }
    const uint8_t* Bytes() const
    {
        return m_bHasSamples ? reinterpret_cast<const uint8_t*>(m_storage.data()) : nullptr;
    }

    std::string m_comment;

  private:
    bool ObtainSamples(uint64_t bytes);
    // Samples there and a size the RIFF header can hold.
    bool CanBeSaved();
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(m_storage.data()); }

    WaveNotify* m_notify = nullptr;
    // Held as 16-bit words so the samples may be read as int16_t without aliasing tricks.
    std::vector<int16_t> m_storage;
    bool m_bHasSamples = false;
    bool m_bLocked = false;
    std::unique_ptr<WaveStream> m_input;
    std::unique_ptr<WaveStream> m_output;
    bool m_bRecording = false;
    bool m_bPlaying = false;
    WaveFormat m_format;
    uint32_t m_dwBytes = 0;
    uint32_t m_dwFrames = 0;
    bool m_bRecordStopped = false;
    uint32_t m_dwPlayStopPos = 0;
    bool m_bPlayStopped = false;
};

} // namespace sorvel
