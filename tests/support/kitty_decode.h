// Reading kitty graphics commands back as a terminal would: the commands, their base64 and the
// PNG they carry, in palette indices.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"

struct Command {
    std::map<std::string, std::string> keys;
    std::string payload;

    std::string Key(const std::string& name) const {
        auto found = keys.find(name);
        return found == keys.end() ? "(missing)" : found->second;
    }
};

// The APCs `ESC _ G keys ; payload ESC \` following the cursor home, which must be all there is.
std::vector<Command> ReadCommands(const std::string& text, std::string& error);

bool DecodeBase64(const std::string& text, std::string& bytes);

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// An indexed PNG as a viewer reads it: chunk CRCs, header, palette, inflated and unfiltered
// rows. Returns the problem, or "" when the file is sound.
std::string DecodePng(const std::string& png, DecodedPng& image);

// The picture of kitty's escapes in palette indices; "" when it decoded.
std::string DecodeKittyPicture(const std::string& text, Framebuffer& picture);
