// ScratchSaves: points the game's writable folder at a fresh scratch folder for one test (the data
// search paths stay the built-in ones) and drops the save store singleton afterwards.
#pragma once

#include "data/GAMESaveManage.h"
#include "platform/Files.h"
#include "support/ScratchDir.h"

namespace bw::test {

class ScratchSaves {
public:
    ScratchSaves() {
        m_files.setWritableDir(m_dir.file("saves"));
        Files::setCurrent(&m_files);
    }
    ~ScratchSaves() {
        GAMESaveManage::deleteInstance();
        Files::setCurrent(nullptr);
    }
    Files& files() { return m_files; }
    const ScratchDir& dir() const { return m_dir; }

private:
    ScratchDir m_dir;
    Files m_files;
};

} // namespace bw::test
