#pragma once

#include "products/AppBridge.h"

#include <gtest/gtest.h>

#include <memory>

namespace tsl::test
{

// An application object that is never run: while it exists, products::getComm() and
// products::getTessarel() answer with what the test gives it.
class FakeApplication final : public juce::JUCEApplication,
                              public products::IAppTslBridge
{
public:
    // JUCE accepts an application object only in a program that starts one; the test
    // program says it does for as long as the object is being made.
    static std::unique_ptr<FakeApplication> create (comm::Comm* comm)
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        auto application = std::unique_ptr<FakeApplication> (new FakeApplication (comm));
        juce::JUCEApplicationBase::createInstance = nullptr;
        return application;
    }

    const juce::String getApplicationName() override { return "Tessarel under test"; }
    const juce::String getApplicationVersion() override { return "0.0.0"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}

    products::ITessarel* getTessarel() override { return tessarel; }
    // What products::getTessarel() answers; null unless a test sets it.
    void setTessarel (products::ITessarel* editor) noexcept { tessarel = editor; }
    comm::Comm* getComm() override { return comm; }

private:
    explicit FakeApplication (comm::Comm* c) : comm (c) {}

    comm::Comm* comm;
    products::ITessarel* tessarel = nullptr;
};

} // namespace tsl::test
