// Input: an XML state file (AppState.xml, uiState.xml, a product's state.xml) as a crash,
// a full disk or another program may have left it. It is read as the program reads it at
// start: the tree, then the session token, which is opened as a sealed token.

#include "FuzzSupport.h"

#include "model/settings/NamedValueTree.h"
#include "platform/ProtectedSecret.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const juce::File folder = []
    {
        AbortOnAssertionLogger::install();
        AbortOnAssertionLogger::tolerateAssertionsIn ("juce_XmlElement.cpp");
        return createFuzzFolder ("fuzz-state-xml");
    }();
    static platform::ProtectedSecret secret (folder.getChildFile ("key"));

    const auto file = folder.getChildFile ("AppState.xml");
    file.replaceWithData (data, size);

    const auto tree = model::readTreeFile (file);
    if (tree.isValid())
    {
        (void) model::treeFileText (tree);
        (void) secret.unprotect (model::getWebSocketSessionToken (tree));
    }
    return 0;
}
