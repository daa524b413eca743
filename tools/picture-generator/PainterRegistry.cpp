/*
 * Fills a name-to-painter map by calling the picture groups in turn, then looks painters up by
 * exact name.
 */
#include "PainterRegistry.h"

#include "PictureGroups.h"

PainterRegistry PainterRegistry::WithAllPictures()
{
    PainterRegistry registry;
    AddBackgroundPictures(registry);
    AddTransportPictures(registry);
    AddNumberPictures(registry);
    AddControlPictures(registry);
    AddSymbolPictures(registry);
    AddMousePictures(registry);
    AddAboutPictures(registry);
    return registry;
}

// A repeated name replaces the earlier painter.
void PainterRegistry::Add(const std::string& name, Painter painter)
{
    fPainters[name] = std::move(painter);
}

// The pointer refers into this registry and must not outlive it.
const Painter* PainterRegistry::Find(const std::string& name) const
{
    auto found = fPainters.find(name);
    return found == fPainters.end() ? nullptr : &found->second;
}
