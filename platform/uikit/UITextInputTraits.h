#pragma once

// Keyboard settings of a text input (kept; the keyboard stand-in has one look).
enum class UIKeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};

enum class UIReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall,
    Continue
};

enum class UITextAutocorrectionType { Default, No, Yes };
enum class UITextAutocapitalizationType { None, Words, Sentences, AllCharacters };
