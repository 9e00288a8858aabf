#pragma once

// Text is set in one family, the CJK sans face (fixed-width text in its mono cut), with the
// system's fonts beside it for the few signs that face lacks. Reading every configuration file and
// font cache of the system takes longer than opening the faces themselves, so the font library is
// given a configuration of just those font folders and the rules that shape how they are chosen
// and drawn; where the family is not found there, the system's whole configuration is used.
class FontSetup {
public:
    // Makes that configuration the current one. Called once, before the first font map exists.
    static void useApplicationFonts();
};
