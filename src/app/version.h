// What --version prints: the version, the licence and the font credit.
#pragma once

inline constexpr const char* VERSION_TEXT =
    "vorlix " VORLIX_VERSION "\n"
    "Copyright (c) 2026 The Vorlix developers\n"
    "Licence: MIT (the LICENSE file); there is no warranty.\n"
    "Text is drawn with the Terminus Font, copyright (c) 2010 Dimitar Toshkov Zhekov,\n"
    "under the SIL Open Font License 1.1 (the OFL-1.1.txt file).\n";
