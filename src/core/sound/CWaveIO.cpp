// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/CWaveIO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace sorvel {

namespace {
// Keeps one sample block in memory and streams it to or from a device obtained through the global
// g_devices, which must be set before an open can succeed. Recording and playing mirror each
// other: open creates the stream, start hands it the whole buffer, stop notes the position and
// resets the stream, close destroys it. Record and Play chain the open and the start. The streams
// use the buffer's memory directly, so they are closed before it is released, and Append refuses
// to grow it while one runs.
WaveDevices* g_devices = nullptr;

// Words for a byte count; never 0, so that even an empty block has an address to lock and
// Play/Record on it fail at the open, as with any empty buffer.
std::size_t StorageWords(uint64_t bytes)
{
    // Rounds up to whole words: 5 bytes take 3 words, 0 bytes take 1.
    return std::max<std::size_t>(1, (bytes + 1) / 2);
}
} // namespace

void SetWaveDevices(WaveDevices* devices)
{
    g_devices = devices;
}
WaveDevices* CurrentWaveDevices()
{
    return g_devices;
}

CWaveIO::~CWaveIO()
{
    // Streams go first, because they may still be using the memory that Free releases.
    CloseRecord();
    ClosePlay();
    Free();
}

void CWaveIO::SetFormat(uint32_t rate, uint16_t channels, uint16_t bits, WaveNotify* window)
{
    m_format.wFormatTag = kFormatPcm;
    m_format.nChannels = channels;
    m_format.nSamplesPerSec = rate;
    m_format.wBitsPerSample = bits;
    // Mono 16-bit gives 2 bytes per frame, so 11025 frames per second make 22050 bytes per second.
    m_format.nBlockAlign = static_cast<uint16_t>((bits / 8) * channels);
    m_format.nAvgBytesPerSec = m_format.nBlockAlign * rate;
    m_notify = window;
}

bool CWaveIO::ObtainSamples(uint64_t bytes)
{
    if (bytes > std::numeric_limits<uint32_t>::max())
        return false;
    try {
        // The new zero-filled block is built aside and swapped in, so a failed allocation leaves
        // m_storage as it was.
        std::vector<int16_t> storage(StorageWords(bytes));
        m_storage.swap(storage);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_bHasSamples = true;
    return true;
}

// Replaces the block with a silent one of the given length. The old samples are freed before the
// new memory is requested, so after a failure at that stage the object is empty.
bool CWaveIO::Allocate(uint32_t frames)
{
    if (m_format.wBitsPerSample == 0)
        return false;
    Free();
    // Multiplied in 64 bits, so that ObtainSamples sees the true size and can refuse one beyond 32
    // bits.
    const uint64_t bytes = uint64_t{frames} * m_format.nBlockAlign;
    if (!ObtainSamples(bytes))
        return false;
    m_dwBytes = static_cast<uint32_t>(bytes);
    m_dwFrames = frames;
    m_dwPlayStopPos = frames;
    return true;
}

// Adds the first frames of source, or all of it when frames is 0, to the end of this block. Bytes
// are copied without conversion, so both sides need the same format. On failure the existing
// samples and length remain.
bool CWaveIO::Append(const CWaveIO& source, uint32_t frames)
{
    if (m_format.wBitsPerSample == 0)
        return false;
    // The device reads the buffer on its own while it runs: growing it then would pull
    // the memory from under it.
    if (m_bRecording || m_bPlaying)
        return false;
    Unlock();
    uint64_t n = source.m_bHasSamples ? source.m_dwBytes : 0;
    // Never more than source holds: 100 frames of 2 bytes from a 150-byte source append 150 bytes.
    if (frames != 0)
        n = std::min<uint64_t>(uint64_t{frames} * m_format.nBlockAlign, n);
    const uint64_t total = uint64_t{m_dwBytes} + n;
    if (total > std::numeric_limits<uint32_t>::max())
        return false;
    try {
        m_storage.resize(StorageWords(total));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_bHasSamples = true;
    // source.Bytes() is asked for after the resize, so a buffer appended to itself is read from
    // its new memory.
    if (n != 0)
        std::memcpy(Data() + m_dwBytes, source.Bytes(), n);
    m_dwBytes = static_cast<uint32_t>(total);
    return true;
}

void CWaveIO::Free()
{
    if (m_input)
        CloseRecord();
    if (m_output)
        ClosePlay();
    Unlock();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(m_storage);
    m_bHasSamples = false;
    m_dwBytes = 0;
}

// The lock is a plain flag, not a count: one Unlock ends any number of Locks.
uint8_t* CWaveIO::Lock()
{
    if (!m_bHasSamples)
        return nullptr;
    m_bLocked = true;
    return Data();
}

bool CWaveIO::Unlock()
{
    m_bLocked = false;
    return true;
}

bool CWaveIO::OpenRecord()
{
    // An open stream in either direction blocks a new one, so the buffer has one user at a time.
    if (!m_bHasSamples || m_dwBytes == 0 || m_input || m_output)
        return false;
    WaveDevices* devices = CurrentWaveDevices();
    if (!devices)
        return false;
    // The window is the one given at open, as the device would have been told it.
    WaveDoneCallback onData;
    if (WaveNotify* notify = m_notify)
        onData = [this, notify] { notify->OnWaveInData(*this); };
    m_input = devices->OpenInput(m_format, std::move(onData));
    return m_input != nullptr;
}

bool CWaveIO::StartRecord()
{
    // Lock comes last, so a start refused for another reason does not set the flag.
    if (!m_bHasSamples || m_dwBytes == 0 || !m_input || !Lock())
        return false;
    m_bRecordStopped = false;
    if (!m_input->Start({Data(), m_dwBytes}))
        return false;
    m_bRecording = true;
    return true;
}

// Runs the steps in order and reports the first that fails. The stream stays open after a failed
// start and after a finished recording, so CloseRecord must come before the next Record.
int CWaveIO::Record()
{
    if (!m_bHasSamples)
        return kStartNoMemory;
    if (!Lock())
        return kStartCannotLock;
    if (!OpenRecord())
        return kStartCannotOpen;
    if (!StartRecord())
        return kStartCannotStart;
    return kStartOk;
}

void CWaveIO::StopRecord()
{
    if (!m_input || !m_bRecording)
        return;
    // Taken before the reset and while m_bRecording is still set, since RecordPosition asks the
    // device only in that state. FrameCount reports this value from now on.
    m_dwFrames = RecordPosition();
    m_input->Reset();
    m_bRecording = false;
    m_bRecordStopped = true;
}

void CWaveIO::CloseRecord()
{
    if (m_input) {
        if (m_bRecording)
            StopRecord();
        m_input.reset();
    }
    // RecordPosition returns 0 again after closing, while m_dwFrames keeps the recorded count.
    m_bRecordStopped = false;
}

// Three states: the saved count after a stop, the device's live position while recording,
// otherwise 0.
uint32_t CWaveIO::RecordPosition() const
{
    if (m_bRecordStopped)
        return m_dwFrames;
    if (m_bRecording && m_input)
        return m_input->Position();
    return 0;
}

// Resets the device but leaves the recording flags alone, unlike StopRecord, and returns the
// position the device reports afterwards.
uint32_t CWaveIO::ResetRecord()
{
    if (!m_input)
        return 0;
    m_input->Reset();
    return m_input->Position();
}

bool CWaveIO::OpenPlay()
{
    if (!m_bHasSamples || m_dwBytes == 0 || m_input || m_output)
        return false;
    WaveDevices* devices = CurrentWaveDevices();
    if (!devices)
        return false;
    WaveDoneCallback onDone;
    // The window is captured by value, so a later SetFormat does not redirect an output already
    // open.
    if (WaveNotify* notify = m_notify)
        onDone = [this, notify] { notify->OnWaveOutDone(*this); };
    m_output = devices->OpenOutput(m_format, std::move(onDone));
    return m_output != nullptr;
}

bool CWaveIO::StartPlay()
{
    if (!m_bHasSamples || m_dwBytes == 0 || !m_output || !Lock())
        return false;
    m_bPlayStopped = false;
    if (!m_output->Start({Data(), m_dwBytes}))
        return false;
    m_bPlaying = true;
    return true;
}

// Same order and same codes as Record; ClosePlay is needed before the next Play.
int CWaveIO::Play()
{
    if (!m_bHasSamples)
        return kStartNoMemory;
    if (!Lock())
        return kStartCannotLock;
    if (!OpenPlay())
        return kStartCannotOpen;
    if (!StartPlay())
        return kStartCannotStart;
    return kStartOk;
}

void CWaveIO::StopPlay()
{
    if (!m_output || !m_bPlaying)
        return;
    // Kept apart from m_dwFrames, so stopping early does not shorten the block's frame count.
    m_dwPlayStopPos = PlayPosition();
    m_output->Reset();
    m_bPlaying = false;
    m_bPlayStopped = true;
}

void CWaveIO::ClosePlay()
{
    if (m_output) {
        if (m_bPlaying)
            StopPlay();
        m_output.reset();
    }
    // Drops the saved stop position from use: PlayPosition is 0 until the next start.
    m_bPlayStopped = false;
}

uint32_t CWaveIO::PlayPosition() const
{
    if (m_bPlayStopped)
        return m_dwPlayStopPos;
    if (m_bPlaying && m_output)
        return m_output->Position();
    return 0;
}

} // namespace sorvel
