// An interface file as read: its objects (a tree: keyed children become archive values of their
// parent, the others its subviews), and the outlet and action connections between them.
#pragma once

#include "platform/appkit/nib/NSCoder.h"

#include <string>
#include <utility>
#include <vector>

namespace zkv {

struct NibObject {
    std::string className;
    std::string id;  // empty when nothing refers to it
    std::string key; // not empty: the object is the parent's archive value under this key
    int line = 0;
    std::vector<std::pair<std::string, NSCoder::Value>> properties;
    std::vector<NibObject> children;
};

struct NibConnection {
    enum class Kind { outlet, action };
    Kind kind = Kind::outlet;
    std::string source;      // the object whose outlet is set, or the control that sends
    std::string name;        // the outlet, or the action's selector
    std::string destination; // the object the outlet refers to, or the action's target
    int line = 0;
};

struct NibDocument {
    std::string ownerClass; // empty when the file names no owner
    std::vector<NibObject> objects;
    std::vector<NibConnection> connections;
};

} // namespace zkv
