// The compile that makes a precompiled header needs a source of its own.
