// ScratchSaves: points the game's writable folder at a fresh scratch folder for one test and drops
// the save store singleton afterwards. The data search paths are the built-in ones behind the
// scratch folder's "data/", which holds an empty trigger list so the game runs without the
// tutorial; a test of the tutorial writes its own "data/help/helpSystem.json" before booting.
#pragma once

#include "data/GAMESaveManage.h"
#include "platform/Files.h"
#include "support/ScratchDir.h"

namespace bw::test {

class ScratchSaves {
public:
    ScratchSaves() {
        m_files.setWritableDir(m_dir.file("saves"));
        m_dir.write("data/help/helpSystem.json", "[]");
        m_files.prependSearchPath(m_dir.file("data"));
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
