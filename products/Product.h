#pragma once

#include "products/IProduct.h"

#include <cstddef>

// Data carried inside the executable: a pointer to its first byte and its size.
struct EmbeddedResource
{
    const void* data = nullptr;
    size_t size = 0;
};

// The shared implementation of every product.
class Product : public IProduct
{
public:
    Product() = default;
    ~Product() override;

    Product (const Product&) = delete;
    Product& operator= (const Product&) = delete;

    // "temp/<id>" beside the executable; not created here.
    juce::File getTempFolder() const;

    // The host plug-in file beside the program's folder: "TSL_<id>.plg", and "TSL.plg"
    // for the editor.
    juce::File getHostPluginFile() const;

    // Runs startUp once. While a start-up is in progress, or after it has completed, the
    // function is dropped without being called. The function runs before the product
    // counts as started.
    void startUpOnce (std::function<void()> afterStartUp);

    bool isStarting() const noexcept { return starting; }
    bool isStarted() const noexcept { return started; }

    // Inflates a gzip-compressed embedded text (UTF-8 unless a byte-order mark says
    // otherwise). Line ends come back as stored.
    static juce::String decompressEmbedded (EmbeddedResource resource);

private:
    bool starting = false;
    bool started = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Product)
};
