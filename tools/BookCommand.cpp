// SPDX-License-Identifier: GPL-3.0-or-later
// book: the code book made, listed and edited from the command line, through the program's
// own reader and writer, so that the program reads every book written here.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codebook/CDtmfD.h"
#include "BookCsv.h"
#include "BookFile.h"
#include "Commands.h"
#include "JsonLine.h"
#include "StandardOutput.h"
#include "Utf8Text.h"

namespace sorvel::tools {

namespace {

// The entry dialogs' limits, in CP932 bytes.
constexpr std::size_t kMaxTitleBytes = 128;
// Both limits are held against the converted text, not the UTF-8 argument: 受信 takes six bytes in
// UTF-8 but four in CP932, so a title has room for 64 double-byte characters.
constexpr std::size_t kMaxCodeBytes = 512;
constexpr char kWho[] = "sorvel-dtmf book";

void PrintBookUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: sorvel-dtmf book list FILE [--json]\n"
                 "       sorvel-dtmf book add FILE TITLE CODE\n"
                 "       sorvel-dtmf book remove FILE TITLE\n"
                 "       sorvel-dtmf book import FILE [CSV]\n"
                 "       sorvel-dtmf book export FILE\n"
                 "  Lists and edits a code book (\"dtmflst.dt\" format, see dtmflst.dt(5)).\n"
                 "  list    each entry as its title, a tab and its code, sorted by title as the\n"
                 "          program lists them (--json: one object a line with title and code)\n"
                 "  add     appends an entry; FILE is made when it does not exist\n"
                 "  remove  removes every entry titled exactly TITLE\n"
                 "  import  appends the entries of a CSV file (standard input without CSV or\n"
                 "          with '-'): UTF-8, the header row \"title,code\", then one entry a row\n"
                 "  export  writes the entries as such a CSV file to standard output\n"
                 "  Titles are 1-128 bytes and codes 1-512 bytes in the book's code page (CP932);\n"
                 "  the file is replaced only once the new one is complete, and a damaged book is\n"
                 "  refused without change.\n"
                 "Exit status: 0 done, 1 the book or the CSV could not be read or written,\n"
                 "2 bad arguments.\n");
}

// Returns the exit status, so that a caller can report and leave in one return statement.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "%s: %s (see 'sorvel-dtmf book --help')\n", kWho, what.c_str());
    return kExitUsage;
}

// The file name is repaired before it is escaped, so the message stays valid UTF-8 on one line.
// The reason is printed as given, so callers that quote a title in it escape that title
// themselves.
int Failure(const std::string& file, const std::string& what)
{
    std::fprintf(stderr, "%s: %s: %s\n", kWho, EscapeControls(ValidUtf8(file)).c_str(), what.c_str());
    return kExitFailure;
}

// A title or code given in UTF-8 as the book stores it, or why it cannot be.
bool ToStored(const std::string& utf8, const char* what, std::size_t most, std::string& stored,
              std::string& reason)
{
    // Repair changes nothing in valid text, so any difference means bad bytes. Testing this first
    // keeps the two reasons apart: broken input here, characters CP932 lacks below.
    if (ValidUtf8(utf8) != utf8) {
        reason = std::string("the ") + what + " is no valid UTF-8 text";
        return false;
    }
    const auto cp932 = Utf8ToCp932(utf8);
    if (!cp932) {
        reason = std::string("the ") + what + " has characters the code book's code page (CP932) lacks";
        return false;
    }
    if (cp932->empty()) {
        reason = std::string("the ") + what + " is empty";
        return false;
    }
    if (cp932->size() > most) {
        reason = std::string("the ") + what + " is " + std::to_string(cp932->size()) + " bytes in CP932, at most " +
                 std::to_string(most);
        return false;
    }
    // Written only once all checks have passed; on failure the caller's string keeps its old
    // value.
    stored = *cp932;
    return true;
}

// The title is checked first, and its reason is the one reported when both are bad. When only the
// code fails, the entry already holds the title, so a caller must drop the entry on false.
bool ToEntry(const std::string& title, const std::string& code, CDdata& entry, std::string& reason)
{
    return ToStored(title, "title", kMaxTitleBytes, entry.m_strTitle, reason) &&
           ToStored(code, "code", kMaxCodeBytes, entry.m_strSendCode, reason);
}

// The entries in the order the program's list shows them.
std::vector<const CDdata*> Sorted(CDtmfD& book)
{
    // The list box supplies the order, so list and export agree with each other. The pointers
    // returned refer to the book's own entries: the book must outlive them and stay unchanged
    // while they are used.
    CDtmfD::ListBox list;
    book.FillListBox(list);
    std::vector<const CDdata*> sorted;
    for (int i = 0; i < list.GetCount(); ++i)
        if (const auto position = list.GetItemData(i))
            sorted.push_back(&**position);
    return sorted;
}

int List(const std::string& file, bool json)
{
    CDtmfD book;
    std::string reason;
    if (!LoadBookFile(file, book, false, reason))
        return Failure(file, reason);
    for (const CDdata* entry : Sorted(book)) {
        // The lenient conversion is enough for display: an entry with bad bytes is still listed,
        // with replacement characters, where export refuses it.
        const std::string title = Cp932ToUtf8(entry->m_strTitle);
        const std::string code = Cp932ToUtf8(entry->m_strSendCode);
        // Escaping keeps the tab unambiguous as the separator: a title holding a tab itself is
        // printed with \x09 in its place. In JSON the quoting does this work.
        const std::string line = json ? JsonLine().String("title", title).String("code", code).Text()
                                      : EscapeControls(title) + "\t" + EscapeControls(code) + "\n";
        WriteStandardOutput(line);
    }
    // The flush decides the exit status, so output that could not be written does not end as
    // success.
    return FlushStandardOutput(kWho) ? kExitOk : kExitFailure;
}

int Export(const std::string& file)
{
    CDtmfD book;
    std::string reason;
    if (!LoadBookFile(file, book, false, reason))
        return Failure(file, reason);
    // Made whole first: a title that cannot be converted leaves no half a CSV behind.
    std::string csv = std::string(kBookCsvHeader) + "\n";
    std::size_t line = 2;
    for (const CDdata* entry : Sorted(book)) {
        // Exact conversion, because a replacement character in the CSV would come back as
        // different text on import.
        const auto title = Cp932ToUtf8Exact(entry->m_strTitle);
        const auto code = Cp932ToUtf8Exact(entry->m_strSendCode);
        // The title is blamed first when both fail. The message shows the text through the lenient
        // conversion, as the exact one has no result to show.
        if (!title || !code)
            return Failure(file, "line " + std::to_string(line) + " of the CSV: the " + (title ? "code" : "title") +
                                     " \"" + EscapeControls(Cp932ToUtf8(title ? entry->m_strSendCode : entry->m_strTitle)) +
                                     "\" is no valid CP932 text");
        const std::string record = CsvRecord(*title, *code);
        // Counts the line ends within the record, not records: a title with one line break in it
        // makes a record of two lines, so the next one starts at 4 rather than 3.
        for (const char ch : record)
            line += ch == '\n';
        csv += record;
    }
    WriteStandardOutput(csv);
    return FlushStandardOutput(kWho) ? kExitOk : kExitFailure;
}

// The arguments are checked before the book is opened, so a bad title or code ends with the usage
// status whatever state the file is in. No search for an equal title is made here.
int Add(const std::string& file, const std::string& title, const std::string& code)
{
    CDdata entry;
    std::string reason;
    if (!ToEntry(title, code, entry, reason))
        return UsageError(reason);
    CDtmfD book;
    if (!LoadBookFile(file, book, true, reason))
        return Failure(file, reason);
    if (book.GetList().size() >= static_cast<std::size_t>(CDtmfD::kMaxEntriesStored))
        return Failure(file, "the code book is full");
    // Changes only the book in memory; the file is untouched until SaveBookFile.
    book.AddEntry(entry);
    return SaveBookFile(file, book, reason) ? kExitOk : Failure(file, reason);
}

int Remove(const std::string& file, const std::string& title)
{
    CDdata wanted;
    std::string reason;
    // The bound is what the format can store, not the 128 bytes that add allows, so longer titles
    // already in a book can still be named for removal.
    if (!ToStored(title, "title", CDtmfD::kMaxStoredLength, wanted.m_strTitle, reason))
        return UsageError(reason);
    CDtmfD book;
    if (!LoadBookFile(file, book, false, reason))
        return Failure(file, reason);
    CDtmfD::ListBox list;
    book.FillListBox(list);
    // Positions are gathered first and removed afterwards, so the book does not change while the
    // list is being walked.
    std::vector<CDtmfD::Position> doomed;
    // Compares stored CP932 bytes, so case and spaces count.
    for (int i = 0; i < list.GetCount(); ++i)
        if (const auto position = list.GetItemData(i); position && (*position)->m_strTitle == wanted.m_strTitle)
            doomed.push_back(*position);
    // Leaves before the save, so a title that matches nothing is a failure and the file is not
    // rewritten.
    if (doomed.empty())
        return Failure(file, "no entry is titled \"" + EscapeControls(ValidUtf8(title)) + "\"");
    for (const CDtmfD::Position position : doomed)
        book.RemoveEntry(position);
    return SaveBookFile(file, book, reason) ? kExitOk : Failure(file, reason);
}

// The book is loaded before the CSV is opened, so a book that cannot be loaded is reported without
// consuming standard input.
int Import(const std::string& file, const std::string& csvPath)
{
    CDtmfD book;
    std::string reason;
    if (!LoadBookFile(file, book, true, reason))
        return Failure(file, reason);
    const bool fromStdin = csvPath.empty() || csvPath == "-";
    const std::string csvName = fromStdin ? "(standard input)" : csvPath;
    std::FILE* in = fromStdin ? stdin : std::fopen(csvPath.c_str(), "rb");
    if (!in)
        return Failure(csvName, std::strerror(errno));
    std::vector<CsvEntry> rows;
    // The reader gets the places left as its limit: with ten free, the eleventh entry is refused
    // while reading.
    const std::size_t room = static_cast<std::size_t>(CDtmfD::kMaxEntriesStored) - book.GetList().size();
    const bool read = ReadBookCsv(in, room, rows, reason);
    // Closed before the result is looked at, so the failure path needs no close of its own.
    // Standard input was not opened here and stays open.
    if (!fromStdin)
        std::fclose(in);
    if (!read)
        return Failure(csvName, reason);
    // Every row is checked before the book changes: one bad row adds nothing.
    std::vector<CDdata> entries(rows.size());
    // Uses the line number kept with the row, since empty lines and line breaks inside quotes make
    // it differ from the row's index.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!ToEntry(rows[i].title, rows[i].code, entries[i], reason))
            return Failure(csvName, "line " + std::to_string(rows[i].line) + ": " + reason);
    for (const CDdata& entry : entries)
        book.AddEntry(entry);
    return SaveBookFile(file, book, reason) ? kExitOk : Failure(file, reason);
}

} // namespace

// Options may stand anywhere among the operands until "--". All shape checks come before a command
// runs, so a usage error found here touches no file.
int RunBook(int argc, char** argv)
{
    std::vector<std::string> args;
    bool json = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Acts as soon as it is met, so later arguments are not checked.
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            PrintBookUsage(stdout);
            return FlushStandardOutput(kWho) ? kExitOk : kExitFailure;
        }
        // Lets an operand start with a dash, as in "add FILE -- -x 1". Only the first "--" is
        // dropped; a second one is an operand.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--json") {
            // Only noted here, because the command word may come later; whether it fits is checked
            // below.
            json = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty())
        return UsageError("no command given: list, add, remove, import or export");
    const std::string what = args[0];
    const std::size_t operands = args.size() - 1;
    // The bounds count operands after the command word, so add with its three has four args.
    struct Shape {
        const char* name;
        std::size_t least, most;
    };
    constexpr Shape kShapes[] = {{"list", 1, 1}, {"add", 3, 3}, {"remove", 2, 2}, {"import", 1, 2}, {"export", 1, 1}};
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (what == s.name)
            shape = &s;
    if (!shape)
        return UsageError("unknown command '" + what + "'");
    // The commands below index args without further checks and rely on this one. Each shape needs
    // at least one operand, so args[1] exists from here on.
    if (operands < shape->least || operands > shape->most)
        return UsageError(what + " takes " + (what == "add" ? "FILE TITLE CODE" : what == "remove" ? "FILE TITLE" : what == "import" ? "FILE [CSV]" : "FILE"));
    if (json && what != "list")
        return UsageError("--json goes with list only");
    if (args[1].empty())
        return UsageError("an empty FILE name");
    if (what == "list")
        return List(args[1], json);
    if (what == "export")
        return Export(args[1]);
    if (what == "add")
        return Add(args[1], args[2], args[3]);
    if (what == "remove")
        return Remove(args[1], args[2]);
    // Import is the only name left from the table. A missing CSV operand is passed as an empty
    // string, which Import takes as standard input.
    return Import(args[1], operands == 2 ? args[2] : std::string());
}

} // namespace sorvel::tools
