// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthetic speech for the detector's speech tests: espeak-ng in several voices, languages,
// pitches and speeds, made at run time, at 22050 Hz or turned by sox to another rate.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/ScratchDir.h"

namespace sorvel::test {

// Builds one long stretch of speech by running espeak-ng once for each voice setting and joining
// the recordings. The voice tables pair a voice with a text; MakeSpeech goes through them in
// order, has each part written to a WAV file, resampled by sox when another rate is asked for, and
// read back by ReadMonoWav. A failing command records a test failure and gives an empty result.
// Making the speech starts dozens of processes, so callers do well to keep it, as the speech tests
// do for each rate.
struct SpeechVoice {
    // Put into the shell command without quotes, so it must hold no spaces or characters special
    // to the shell.
    const char* voice;
    const char* text;
};

// The texts are put between double quotes in a shell command: an apostrophe is fine, but a double
// quote, dollar sign, backquote or backslash would change the command.
inline constexpr const char* kEnglish =
    "Thank you for calling. All of our lines are busy at the moment, please stay on the line and "
    "your call will be answered in turn. If you know the extension of the person you want, you may "
    "dial it now. For opening hours, press one. The office at seven hundred and seventy Harbour Road "
    "is open from nine in the morning to half past five, Monday to Friday. Our number is zero one "
    "four nine six, three five two, eight eight one. Remember, remember the fifth of November, the "
    "gunpowder treason and plot. She sells sea shells by the sea shore; the shells she sells are sea "
    "shells, I'm sure. Whistling, humming and singing: la la la, ooh, aah, mmm, eee.";
inline constexpr const char* kGerman =
    "Guten Tag, Sie sind mit der Zentrale verbunden. Bitte haben Sie einen Moment Geduld. Die Nummer "
    "lautet null sechs neun, vier drei zwei eins, acht sieben. Unser Büro ist montags bis freitags von "
    "acht bis sechzehn Uhr geöffnet. Wir freuen uns auf Ihren Anruf und wünschen einen schönen Tag. "
    "Fischers Fritz fischt frische Fische, frische Fische fischt Fischers Fritz.";
inline constexpr const char* kFrench =
    "Bonjour, vous êtes bien au standard. Tous nos conseillers sont actuellement en ligne, merci de "
    "patienter. Pour joindre le service client, tapez un. Notre numéro est le zéro un, quarante-deux, "
    "soixante-dix-sept, quatre-vingt-dix-neuf. Les chaussettes de l'archiduchesse sont-elles sèches, "
    "archisèches? Un chasseur sachant chasser doit savoir chasser sans son chien.";
inline constexpr const char* kSpanish =
    "Buenos días, gracias por llamar. En este momento todos nuestros operadores están ocupados. Por "
    "favor, espere en la línea. Nuestro número es el nueve uno, cuatro cinco seis, siete ocho nueve. "
    "Tres tristes tigres tragaban trigo en un trigal. El cielo está enladrillado, quién lo "
    "desenladrillará.";
inline constexpr const char* kFinnish =
    "Hyvää päivää, olette soittanut vaihteeseen. Kaikki linjat ovat varattuja, olkaa hyvä ja odottakaa. "
    "Numeromme on nolla yhdeksän, kuusi neljä kolme, kaksi yksi. Vesihiisi sihisi hississä. Kokoo "
    "kokoon koko kokko, koko kokkoko, koko kokko.";
inline constexpr const char* kItalian =
    "Buongiorno, avete chiamato il centralino. Tutti gli operatori sono occupati, restate in linea per "
    "non perdere la priorità acquisita. Il nostro numero è zero due, otto sette sei, cinque quattro "
    "tre. Trentatré trentini entrarono a Trento tutti e trentatré trotterellando.";

inline constexpr const char* kJapanese =
    "moshi moshi, kochira wa uketsuke desu. tadaima tantousha ga seki wo hazushite orimasu. shoushou "
    "omachi kudasai. denwa bangou wa zero kyuu, ichi ni san, yon go roku, nana hachi desu. goyouken wo "
    "douzo. sumimasen, mou ichido onegai shimasu. hai, wakarimashita. ashita no gogo sanji ni "
    "okakenaoshi kudasai. aa, sou desu ka. ee, ee, naruhodo. doumo arigatou gozaimasu, shitsurei "
    "itashimasu.";

inline constexpr const char* kGardenCentre =
    "Hello, this is the garden centre. We are open every day from eight until six, and on Sundays from "
    "ten. Roses, tulips and young apple trees are on offer this week. Call us back on four one seven, two "
    "two nine, or leave a message after the tone. Hmm, well, yes, goodbye now.";

inline constexpr const char* kPharmacy =
    "Good morning, you have reached the pharmacy on Mill Lane. Prescriptions ordered before noon are ready "
    "after four. For repeat orders, please have your card to hand and speak slowly after the signal. Our "
    "fax line is nine five eight, three three zero, one six. Ah, right, okay. Hmm, let me see now, yes, "
    "that's fine. Thank you, and goodbye.";

// The order matters: the test that lays digits over speech starts 30 s into the result, so
// changing the first entries or their text changes what its digits are mixed with.
inline const std::vector<SpeechVoice>& SpeechVoices()
{
    static const std::vector<SpeechVoice> voices = {
        {"en-us", kEnglish}, {"en-us+f3", kEnglish}, {"en-gb+m3", kEnglish}, {"en-gb-x-rp+f4", kEnglish},
        {"de+f2", kGerman},  {"de+m1", kGerman},     {"fr+f1", kFrench},     {"fr+m4", kFrench},
        {"es+f5", kSpanish}, {"es+m2", kSpanish},    {"fi+f3", kFinnish},    {"it+m5", kItalian},
    };
    return voices;
}

// Voices each at one pitch and speed of its own, mostly high, whose harmonics stand far off the keys'
// frequencies, in a pair that wavers, for a sustained vowel, in a clear pair on a key whose level
// follows the voice's, or in a clear pair near a key with the rest of the voice's harmonics beside it;
// and one very low, whose clear pair leads its groups little and drifts out of phase on one tone.
struct SpeechPart {
    SpeechVoice voice;
    // Given to espeak-ng's -p, whose scale runs from 0 to 99, so 99 is as high as it goes.
    int pitch;
    // Words per minute, for -s.
    int speed;
};

// Each entry is spoken once, at its own setting only, unlike those of SpeechVoices, which are
// spoken three times.
inline const std::vector<SpeechPart>& HighSpeechParts()
{
    static const std::vector<SpeechPart> parts = {
        {{"en-us+f2", kEnglish}, 99, 150},
        {{"en-gb+f1", kEnglish}, 99, 150},
        {{"en-us+klatt", kEnglish}, 90, 140},
        {{"fr+m2", kFrench}, 99, 150},
        {{"ja+Michael", kJapanese}, 80, 150},
        {{"en-us+Lee", kGardenCentre}, 99, 170},
        {{"en+Annie", kPharmacy}, 6, 150},
    };
    return parts;
}

// 16-bit mono PCM from a WAV file, as floats (full scale 1.0); empty when unreadable.
inline std::vector<float> ReadMonoWav(const std::string& path)
{
    const std::string bytes = ScratchDir::Read(path);
    std::vector<float> out;
    // The size is tested first because compare throws when its start lies past the end of the
    // string.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return out;
    // Copies the bytes, since a chunk may start at an address not aligned for a uint32_t. They are
    // taken in the machine's own order, which matches the file's on a little-endian host. The
    // caller makes sure four bytes are there.
    const auto le32 = [&](std::size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Steps from chunk to chunk, each a 4-byte tag and a 4-byte size before its contents. With a
    // 16-byte format chunk at 12, the next is at 12 + 8 + 16 = 36, and if that is the data, its
    // samples begin at 44. The format chunk is skipped unread, so 16-bit mono is a precondition,
    // not something checked here.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // The size in the header may be more than the file holds, so it is cut to what is
            // left; the loop's condition keeps that from going below zero. Halving drops an odd
            // last byte: 601 bytes left give 300 samples.
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                int16_t v;
                std::memcpy(&v, bytes.data() + at + 8 + 2 * i, 2);
                // -32768 becomes exactly -1.0, and 32767 falls just short of 1.0.
                out[i] = v / 32768.0f;
            }
            return out;
        }
        // Chunks are padded to an even length, and the padding is not counted in size: 5 bytes of
        // contents move on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// Every voice at three pitches and speeds, then the high voices, one after the other, at rate
// (22050 Hz is espeak-ng's own; others through sox).
inline std::vector<float> MakeSpeech(uint32_t rate)
{
    ScratchDir dir;
    // Both files are written anew for each part, so a part must be read before the next is spoken.
    const std::string wav = dir / "speech.wav", converted = dir / "converted.wav";
    std::vector<float> all;
    // Speaks one part and appends it to all; false means a command failed. It uses ADD_FAILURE
    // because gtest's ASSERT macros return without a value, which a function returning bool or a
    // vector cannot do.
    const auto speak = [&](const SpeechVoice& v, int pitch, int speed) {
        const std::string command = std::string("espeak-ng -v ") + v.voice + " -p " + std::to_string(pitch) +
                                    " -s " + std::to_string(speed) + " -w " + wav + " \"" + v.text + "\"";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << command << " failed (is espeak-ng installed? scripts/install-deps.sh)";
            return false;
        }
        std::string read = wav;
        // At espeak-ng's own rate its file is read directly, so sox is not needed. Otherwise -D
        // keeps sox from adding dither noise to the speech.
        if (rate != 22050) {
            const std::string sox = "sox -D " + wav + " -r " + std::to_string(rate) + " " + converted;
            if (std::system(sox.c_str()) != 0) {
                ADD_FAILURE() << sox << " failed (is sox installed?)";
                return false;
            }
            read = converted;
        }
        const std::vector<float> part = ReadMonoWav(read);
        all.insert(all.end(), part.begin(), part.end());
        return true;
    };
    // Pitch and speed go in fixed pairs, not in every combination: 12 voices give 36 parts instead
    // of 108, and the seven high-table entries bring the total to 43.
    static constexpr int kPitchSpeed[3][2] = {{35, 150}, {55, 175}, {80, 200}};
    for (const SpeechVoice& v : SpeechVoices()) {
        for (const auto& [pitch, speed] : kPitchSpeed) {
            if (!speak(v, pitch, speed))
                return {};
        }
    }
    for (const SpeechPart& p : HighSpeechParts()) {
        if (!speak(p.voice, p.pitch, p.speed))
            return {};
    }
    return all;
}

} // namespace sorvel::test
