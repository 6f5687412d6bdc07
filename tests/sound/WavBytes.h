// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte builders for RIFF WAVE files in tests, written independently of the product's writer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::test {

inline std::string Le16(uint16_t v)
{
    return {char(v & 0xFF), char(v >> 8)};
}

inline std::string Le32(uint32_t v)
{
    return Le16(uint16_t(v)) + Le16(uint16_t(v >> 16));
}

// A chunk with its pad byte; size replaces only the declared size.
inline std::string Chunk(std::string_view id, std::string_view body, std::optional<uint32_t> size = {})
{
    std::string c(id);
    c += Le32(size.value_or(uint32_t(body.size())));
    c += body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

inline std::string Riff(std::string_view body, std::string_view form = "WAVE",
                        std::optional<uint32_t> size = {})
{
    return "RIFF" + Le32(size.value_or(uint32_t(body.size() + 4))) + std::string(form) + std::string(body);
}

struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 11025;
    uint16_t bits = 16;
    std::optional<uint16_t> align = {}; // channels * bits / 8 unless given

    std::string Body() const
    {
        const uint16_t a = align.value_or(uint16_t(channels * bits / 8));
        return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * a) + Le16(a) + Le16(bits);
    }
    std::string Bytes() const { return Chunk("fmt ", Body()); }
};

// The comment field: text, zero filled to size bytes.
inline std::string Zstr(std::string_view text, uint32_t size = 130)
{
    std::string body(text.substr(0, size));
    body.resize(size, '\0');
    return Chunk("ZSTR", body);
}

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A path in the test temp folder, unique to the running test and process.
inline std::string TempWavPath(std::string_view suffix = "")
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& ch : name)
        if (ch == '/')
            ch = '-';
    return ::testing::TempDir() + "sorvel-" + std::to_string(getpid()) + "-" + name + std::string(suffix) +
           ".wav";
}

// Removes its file when the test ends.
struct TempFile {
    explicit TempFile(std::string_view suffix = "") : path(TempWavPath(suffix)) {}
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string path;
};

inline uint32_t Le32At(std::string_view bytes, std::size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[offset + i]);
    return v;
}

} // namespace sorvel::test
