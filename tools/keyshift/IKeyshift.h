#pragma once

// Keyshift as its panel and knob reach it.
class IKeyshift
{
public:
    virtual ~IKeyshift() = default;

    // Sends "KSH.Apply" with the sub-action "TransposeMusic" built on the product's state.
    virtual void transposeMusic() = 0;
};
