// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/Keypad.h"

#include "engine/CDtmfEngine.h"
#include "form/CodeEditor.h"
#include "form/ReceptionStop.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"

namespace sorvel::gui {

namespace {

struct KeypadKey {
    int commandId;
    int controlId;
    char ch;
    // Whether the key also sounds; the '_' and '-' rows only insert their character.
    bool tone;
};

constexpr KeypadKey kKeys[] = {
    {ID_KEY_1, IDC_KEY_1, '1', true},          {ID_KEY_2, IDC_KEY_2, '2', true},
    {ID_KEY_3, IDC_KEY_3, '3', true},          {ID_KEY_4, IDC_KEY_4, '4', true},
    {ID_KEY_5, IDC_KEY_5, '5', true},          {ID_KEY_6, IDC_KEY_6, '6', true},
    {ID_KEY_7, IDC_KEY_7, '7', true},          {ID_KEY_8, IDC_KEY_8, '8', true},
    {ID_KEY_9, IDC_KEY_9, '9', true},          {ID_KEY_0, IDC_KEY_0, '0', true},
    {ID_KEY_STAR, IDC_KEY_STAR, '*', true},    {ID_KEY_SHARP, IDC_KEY_SHARP, '#', true},
    {ID_KEY_A, IDC_KEY_A, 'A', true},          {ID_KEY_B, IDC_KEY_B, 'B', true},
    {ID_KEY_C, IDC_KEY_C, 'C', true},          {ID_KEY_D, IDC_KEY_D, 'D', true},
    {ID_KEY_SPACE, IDC_KEY_SPACE, '_', false}, {ID_KEY_HYPHEN, IDC_KEY_HYPHEN, '-', false},
};

} // namespace

Keypad::Keypad(sorvel::CDtmfEngine& engine, CodeEditor& editor) : m_engine(engine), m_editor(editor) {}

std::vector<FormCommand> Keypad::Commands()
{
    std::vector<FormCommand> rows;
    // Each handler holds its own copy of the key but points back to this Keypad, which must
    // therefore outlive the rows.
    for (const KeypadKey& key : kKeys)
        rows.push_back({key.commandId, key.controlId, [this, key] { Press(key.ch, key.tone); }});
    return rows;
}

// Reception is stopped even when the key is then refused. The insertion is tested first, so a
// refused key stays silent: '5' with room is inserted and sounds, '-' is inserted without a tone,
// and '5' at the keyed limit with nothing selected does neither.
void Keypad::Press(char ch, bool tone)
{
    StopReceptionIfRunning(m_engine);
    if (m_editor.InsertKey(ch) && tone)
        m_engine.KeyTone(ch);
}

} // namespace sorvel::gui
