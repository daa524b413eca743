#pragma once
// The pictures put together the way the program's controls draw them: the
// Pattern window, the Song window, part of the instrument palette, knobs
// and displays at several values, and the tiled textures. They only serve
// the contact sheet, to judge the pictures in their places.

#include "Canvas.h"
#include "PictureSet.h"

#include <map>
#include <memory>
#include <string>

class SceneMockups {
public:
    explicit SceneMockups(const PictureSet& pictures);

    std::unique_ptr<Canvas> PatternWindow() const;
    std::unique_ptr<Canvas> SongWindow() const;
    std::unique_ptr<Canvas> DrumsetPalette() const;
    std::unique_ptr<Canvas> ControlStates() const;
    std::unique_ptr<Canvas> Tiling() const;

private:
    void Blit(cairo_t* cr, const std::string& name, double x, double y) const;
    void Tile(cairo_t* cr, const std::string& name, double x, double y, double width,
        double height) const;
    void InstrumentButton(cairo_t* cr, double x, double y, int key, bool held) const;
    void Knob(cairo_t* cr, double x, double y, int value, int minimum, int maximum) const;
    void SpeedDisplay(cairo_t* cr, double x, double y, int speed) const;
    void VolumeDisplay(cairo_t* cr, double x, double y, int volume) const;
    void Ruler(cairo_t* cr, double x, double y, double right, int step) const;
    void StepGrid(cairo_t* cr, double x, double y, int right, const std::map<int, int>& steps,
        int pointerStep, const std::string& pointerSymbol) const;
    void PatternToolbar(cairo_t* cr, double width) const;
    void PatternRow(cairo_t* cr, double y, double width, int key, int velocity, bool lit,
        const std::map<int, int>& steps, int pointerStep) const;
    void Playlist(cairo_t* cr, double x, double y) const;

    const PictureSet& fPictures;
};
