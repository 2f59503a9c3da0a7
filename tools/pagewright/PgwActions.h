#pragma once

#include "comm/WebSocketAction.h"

// What Pagewright's panel and its page rows ask of the product.
class IPgwActionSender
{
public:
    virtual ~IPgwActionSender() = default;

    // Parses the script and sends the pages it describes.
    virtual void applyLayoutScript (juce::String script) = 0;
    // Moves the first bar of a page, and so the last bar of the page before it.
    virtual void setPageFirstBar (int pageIndex, int newFirstBar) = 0;
    // Changes the bar count of a page, and so the first bar of the page after it.
    virtual void setPageBarCount (int pageIndex, int newBarCount) = 0;
};

// The requests to Pagewright's host plug-in.
namespace PgwActions
{

// Asks for the score's pages; goes out with a null argument.
class Init final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "init"; }
};

// {"pageCount": n}
class SetPageCount final : public WebSocketAction
{
public:
    explicit SetPageCount (int pageCount)
    {
        auto* arguments = new juce::DynamicObject();
        arguments->setProperty ("pageCount", pageCount);
        setArgs (juce::var (arguments));
    }

    juce::String getMethodName() const override { return "setPageCount"; }
};

// {"aux": {"newFirstBar", "previousPageFirstBar", "pageLastBar"}}
class SetPageFirstBar final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "setPageFirstBar"; }
};

// {"pageFirstBar", "pageLastBar", "nextPageLastBar"}
class SetPageBarCount final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "setPageBarCount"; }
};

// The parsed layout script; no reply is awaited.
class ApplyLayoutScript final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "applyLayoutScript"; }
};

} // namespace PgwActions
