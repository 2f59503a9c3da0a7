/*
 * Generates the program's entry point, which runs App under JUCE.
 */
#include "app/App.h"

START_JUCE_APPLICATION (app::App)
