#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string_view>
#include <vector>

// A note start (velocity above 0) or end (0 or less) read from a track's node or
// note-event list.
struct NoteEvent
{
    int barId = 0;
    int pos = 0;
    int pitch = 0;
    int velocity = 0;
};

// A started note and, once closed, where it ended.
struct NoteSpan
{
    int onBarId = 0;
    int onPos = 0;
    int offBarId = -1;
    int offPos = -1;
    int pitch = 0;
    int velocity = 0;
};

// A cursor over one host structured text: nested records ("{" fields "}") and lists
// ("[" elements "]"), each optionally preceded by a one-character label, fields separated
// by ",". Nothing is skipped: a space is an ordinary character of a field.
//
// Every operation starts at the current position and leaves the position behind what it
// consumed. The structure operations throw Exception when the expected punctuation is not
// at the position (the position then stays on the offending character); the field
// operations never throw and stop in front of the delimiter (",", "]" or "}") that ends
// their field.
//
// Positions count decoded characters. Internally the cursor walks the UTF-8 bytes: every
// character the grammar looks at is ASCII and never part of a multi-byte sequence, so a
// byte scan finds the same delimiters as a scan of characters.
class StructuredTextReader
{
public:
    explicit StructuredTextReader (juce::String textToRead);

    StructuredTextReader (const StructuredTextReader&) = delete;
    StructuredTextReader& operator= (const StructuredTextReader&) = delete;

    // Structure operations. A label of 0 means "no label".
    void beginStruct (juce::juce_wchar label = 0);
    void skipLabel (juce::juce_wchar label);
    void endStruct();
    void beginArray (juce::juce_wchar label = 0);
    void endArray();
    void toNextProperty();

    // The list-loop test, asked before every element: false at the end of the text or on
    // "]" (left for endArray); on "," the comma is consumed.
    bool hasNextElement();

    // Field operations.
    // The character at the position, consumed; 0 at the end of the text.
    juce::juce_wchar readChar();
    // The field read as JUCE reads an int (spaces skipped, optional "-", digits); 0 when
    // the text ends before a delimiter.
    int readInt();
    // Like readInt; isEmpty tells whether the field was empty. At the end of the text the
    // answer is 0 and isEmpty is left alone.
    int readOptionalInt (bool& isEmpty);
    // "num/den"; a field without "/" gives 0 and the whole field's value. False, with both
    // outputs untouched, for an empty field or at the end of the text.
    bool readFraction (int& numerator, int& denominator);
    // The field as written; the empty text when the text ends before a delimiter.
    juce::String readRawText();
    float readFloat();
    // A field opened by any character and closed by an unescaped quote or apostrophe;
    // characters after the closing quote up to the delimiter are skipped.
    juce::String readQuotedString();
    // The same field's bytes between the quotes as written (an escaped quote stays escaped),
    // without making a text of them; empty when the text ends before a delimiter. The view
    // lives as long as the reader.
    std::string_view readQuotedBytes();
    // Elements separated by "|"; double quotes protect delimiters and "|". Nothing is
    // consumed, and the list is empty, when the field begins with "|", ",", "]" or "}".
    juce::StringArray readPipeList();

    // The character at the position without consuming it; 0 at the end of the text.
    juce::juce_wchar peekChar() const;
    bool isAtEnd() const noexcept { return offset >= numBytes; }
    int getLength() const noexcept { return length; }
    int getPosition() const;

    // A place to come back to: rewindTo puts the cursor back there and empties the scratch
    // lists below, so that the same text can be read a second time.
    size_t getMark() const noexcept { return offset; }
    void rewindTo (size_t mark) noexcept;

    // Scratch of the host score loader for the track being read; the reader itself never
    // uses it.
    std::vector<NoteEvent> noteEvents;
    std::map<int, NoteSpan> openNoteSpans;
    std::vector<NoteSpan> noteSpans;

private:
    static bool isDelimiter (char c) noexcept { return c == ',' || c == ']' || c == '}'; }

    char peekByte() const noexcept { return offset < numBytes ? data[offset] : '\0'; }
    // The character at the position as a text of its own; empty at the end of the text.
    juce::String foundText() const;
    // Index of the delimiter that ends the field at the position, or numBytes.
    size_t findFieldEnd() const noexcept;
    juce::String textBetween (size_t begin, size_t end) const;

    juce::String text;
    const char* data = nullptr;
    size_t numBytes = 0;
    size_t offset = 0;
    int length = 0;
};

// An int read as JUCE reads one from the start of a text: ASCII white space skipped, an
// optional "-" (a "+" gives 0), decimal digits up to the first other character, 0 without
// digits. Values beyond the int range wrap as in JUCE, without undefined behaviour.
int parseJuceInt (const char* begin, const char* end) noexcept;
int parseJuceInt (const juce::String& text) noexcept;

// A double narrowed to float; values beyond the float range become infinities.
float narrowToFloat (double value) noexcept;
