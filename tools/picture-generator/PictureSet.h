#pragma once
// The pictures as written: every catalogue picture read back from its PNG,
// so that the contact sheet shows exactly the files the program will get.

#include "Canvas.h"

#include <SupportDefs.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class PictureSet {
public:
    status_t Load(const std::filesystem::path& resources);

    // The picture of that catalogue name; Load must have succeeded.
    const Canvas& Get(const std::string& name) const;

    static std::unique_ptr<Canvas> ReadPng(const std::filesystem::path& file);

private:
    std::map<std::string, std::unique_ptr<Canvas>> fPictures;
};
