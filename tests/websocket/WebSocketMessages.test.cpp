/*
 * Checks the JSON text exchanged with the host, with no connection involved. Outgoing connect and
 * invoke messages come from static builders on WebSocketSession. Some tests compare them character
 * by character, others read them back through comm::parseHostJson and compare values. Incoming
 * text goes straight into the same parser, to pin down number types, nameless members and
 * failures. The tests share only constants and small helpers, so they can run in any order.
 */
#include "comm/SibeliusConnectSession.h"
#include "model/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

using comm::WebSocketSession;

namespace
{
// Compared as exact text, so the line breaks and indentation inside the literal are part of the
// expected message.
const std::string connectWithoutToken = "{\n"
                                        "          \"message\": \"connect\",\n"
                                        "          \"clientName\": \"Tessarel\",\n"
                                        "          \"handshakeVersion\": \"1.0\",\n"
                                        "          \"plugins\": [\"TSE\"]\n"
                                        "        }";

// The token must arrive already escaped, because it is pasted between the quotes unchanged. This
// form has no plugins member, and the closing brace follows the token directly.
std::string connectWithToken (const std::string& tokenAsWritten)
{
    return "{\n"
           "          \"message\": \"connect\",\n"
           "          \"clientName\": \"Tessarel\",\n"
           "          \"handshakeVersion\": \"1.0\",\n"
           "          \"sessionToken\": \""
         + tokenAsWritten + "\"}";
}

juce::var parse (const std::string& text) { return comm::parseHostJson (text.data(), text.size()); }
} // namespace

TEST (WebSocketMessages, ConnectMessageWithoutTokenListsThePlugin)
{
    EXPECT_EQ (WebSocketSession::buildConnectMessage ({}), connectWithoutToken);
}

TEST (WebSocketMessages, ConnectMessageCarriesTheTokenJsonEscaped)
{
    struct Case
    {
        const char* token;
        const char* written;
    };

    const Case cases[] = {
        { "4b0e5c1a-93f2-4d8e-a1b7-0c2d9e6f3a55", "4b0e5c1a-93f2-4d8e-a1b7-0c2d9e6f3a55" },
        { "T1", "T1" },
        { "quote\"back\\slash", "quote\\\"back\\\\slash" },
        { "line\nbreak\ttab\a", "line\\nbreak\\ttab\\u0007" },
        { "t\xc3\xb6k\xc3\xa9n \xf0\x9d\x84\x9e", "t\\u00f6k\\u00e9n \\ud834\\udd1e" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.token);
        const auto message = WebSocketSession::buildConnectMessage (juce::String::fromUTF8 (c.token));
        EXPECT_EQ (message, connectWithToken (c.written));

        // Whatever the token holds, the message stays JSON and gives the token back.
        EXPECT_EQ (parse (message).getProperty ("sessionToken", {}).toString(), juce::String::fromUTF8 (c.token));
    }
}

TEST (WebSocketMessages, InvokeMessageHasTheMembersInOrder)
{
    auto* argsObject = new juce::DynamicObject();
    // The var takes a counted reference to the new object and shares it, so properties set
    // afterwards through argsObject show up in args.
    const juce::var args (argsObject);
    argsObject->setProperty ("bar", 4);
    argsObject->setProperty ("name", juce::String::fromUTF8 ("Fl\xc3\xbbte \xf0\x9d\x84\x9e"));

    struct Case
    {
        const char* label;
        juce::var args;
        const char* argsAsJson;
    };

    const Case cases[] = {
        { "object", args, "{\"bar\":4,\"name\":\"Fl\xc3\xbbte \xf0\x9d\x84\x9e\"}" },
        { "none", juce::var(), "null" },
        { "text", "PLAY_FROM|4,512", "\"PLAY_FROM|4,512\"" },
        { "control characters", "bell\a\x01", "\"bell\\u0007\\u0001\"" },
        { "numbers", juce::Array<juce::var> { 1, (juce::int64) 5000000000LL, 0.25, true, juce::var() }, "[1,5000000000,0.25,true,null]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The target plug-in goes into the argument list, while the outer name stays "TSE". The
        // two trailing null members leave no trace in the message.
        const auto text = WebSocketSession::buildInvokeMessage ({ 7, "TSL_Pedalmap", "apply", c.args, nullptr, nullptr });
        const auto message = parse (text);
        auto* object = message.getDynamicObject();
        // ASSERT ends the test here, so the pointer is not dereferenced when the text did not
        // parse to an object.
        ASSERT_NE (object, nullptr);

        const auto& properties = object->getProperties();
        ASSERT_EQ (properties.size(), 4);
        EXPECT_EQ (properties.getName (0).toString(), "message");
        EXPECT_EQ (properties.getName (1).toString(), "name");
        EXPECT_EQ (properties.getName (2).toString(), "method");
        EXPECT_EQ (properties.getName (3).toString(), "args");
        EXPECT_EQ (properties.getValueAt (0).toString(), "invokePlugin");
        EXPECT_EQ (properties.getValueAt (1).toString(), "TSE");
        EXPECT_EQ (properties.getValueAt (2).toString(), "callMethod");

        const auto* list = properties.getValueAt (3).getArray();
        ASSERT_NE (list, nullptr);
        ASSERT_EQ (list->size(), 4);
        EXPECT_TRUE ((*list)[0].isInt());
        EXPECT_EQ ((int) (*list)[0], 7);
        EXPECT_EQ ((*list)[1].toString(), "TSL_Pedalmap");
        EXPECT_EQ ((*list)[2].toString(), "apply");
        // Vars holding separate objects compare by identity, so both sides are printed and
        // compared as text. Parsing the expected JSON first removes differences in escaping, such
        // as a raw or an escaped "û".
        EXPECT_EQ (juce::JSON::toString ((*list)[3], true), juce::JSON::toString (parse (c.argsAsJson), true));
    }
}

TEST (WebSocketMessages, InvokeMessageText)
{
    EXPECT_EQ (WebSocketSession::buildInvokeMessage ({ 12, "TSE", "HandleGuestRequest", "PLAY|", nullptr, nullptr }),
               R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[12,"TSE","HandleGuestRequest","PLAY|"]})");
}

TEST (WebSocketMessages, StringsSurviveTheRoundTripWhereverTheSpecialCharacterStands)
{
    const char* const specials[] = { "\"", "\\", "\n", "\x01", "\x7f", "\xc3\xa9", "\xf0\x9d\x84\x9e", "~" };

    for (const auto* special : specials)
    {
        // Long enough for the scan in blocks of 64 bytes, eight bytes and single bytes.
        constexpr int length = 150;
        // The upper bound is inclusive, so the special character also comes last. With 151 to 154
        // bytes of UTF-8, two blocks of 64 leave 23 to 26 bytes for the smaller steps.
        for (int position = 0; position <= length; ++position)
        {
            const auto text = juce::String::repeatedString ("a", position) + juce::String::fromUTF8 (special)
                              + juce::String::repeatedString ("b", length - position);
            SCOPED_TRACE (text);
            const auto message = WebSocketSession::buildInvokeMessage ({ 1, "TSE", "m", text, nullptr, nullptr });

            // Only printable ASCII may appear, so 0x7f must be escaped as well, while "~" (0x7e)
            // is the highest character allowed as it is.
            EXPECT_TRUE (std::all_of (message.begin(), message.end(), [] (char c) { return c >= 0x20 && c < 0x7f; }));
            EXPECT_EQ (parse (message)["args"][3].toString(), text);
        }
    }
}

TEST (WebSocketMessages, HostJsonKeepsTypesAndCombinesSurrogatePairs)
{
    // 5000000000 exceeds the 32-bit maximum of 2147483647 and must arrive as int64, while 3 stays
    // a plain int.
    const auto value = parse (R"({"small":3,"big":5000000000,"real":2.5,"flag":true,"none":null,)"
                              R"("clef":"\ud834\udd1e","list":[1,"a"]})");

    EXPECT_TRUE (value["small"].isInt());
    EXPECT_EQ ((int) value["small"], 3);
    EXPECT_TRUE (value["big"].isInt64());
    EXPECT_EQ ((juce::int64) value["big"], 5000000000LL);
    EXPECT_DOUBLE_EQ ((double) value["real"], 2.5);
    EXPECT_TRUE (value["flag"].isBool());
    EXPECT_TRUE (value["none"].isVoid());
    EXPECT_EQ (value["clef"].toString(), juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"));
    EXPECT_EQ (value["list"].size(), 2);
}

TEST (WebSocketMessages, HostJsonMembersWithoutANameAreLeftOut)
{
    const auto value = parse (R"({"":1,"\u0000":2,"\u0000abc":3,"returnValue":4})");

    auto* object = value.getDynamicObject();
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->getProperties().size(), 1);
    EXPECT_EQ ((int) value["returnValue"], 4);
}

TEST (WebSocketMessages, BadHostJsonThrowsTheProgramsException)
{
    struct Case
    {
        const char* label;
        std::string text;
    };

    // The invalid bytes sit inside a properly quoted string, and the 100000 brackets are balanced,
    // so only the encoding and the depth can be the reason for refusal.
    const Case cases[] = {
        { "not JSON", "hello" },
        { "empty", "" },
        { "truncated", R"({"returnValue":{"msgId":1)" },
        { "invalid UTF-8", "\"\xff\xfe\"" },
        { "nested too deep", std::string (100000, '[') + std::string (100000, ']') },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // An exception of another type fails the test too.
        EXPECT_THROW (parse (c.text), model::Exception);
    }
}
