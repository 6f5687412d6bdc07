// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own Japanese translations, for the texts Qt draws itself: the file dialogs, the
// standard buttons, the edits' context menus. The windows speak Japanese whatever the
// system's language, and so must these.

namespace sorvel::gui {

// Installs the translations on the running application; false when they are not installed
// on this system, and those texts then stay English.
bool LoadQtTranslations();

} // namespace sorvel::gui
