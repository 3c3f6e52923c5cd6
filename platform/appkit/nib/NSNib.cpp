/*
 * Turns an interface file into live objects. Loading reads <name>.nib from a bundle and parses it
 * into a document that the NSNib keeps. Each instantiation runs a fresh Instantiation over that
 * document: it builds each object tree depth first through the class registry's factories, records
 * objects by id, adopts unkeyed children, connects outlets and actions by id, and then sends
 * awakeFromNib in creation order. The first failure stops the run, and its message, naming file
 * and line, goes to the caller's error string or to standard error.
 */
#include "platform/appkit/nib/NSNib.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/controls/NSControl.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/nib/NibClassRegistry.h"
#include "platform/appkit/nib/NibParser.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

// A null error pointer means the caller did not ask for the message, so it is printed as one line
// instead.
void report(const std::string& message, std::string* error) {
    if (error != nullptr) {
        *error = message;
    } else {
        std::cerr << message << '\n';
    }
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// One instantiation: the objects by id, with the class each was declared with.
class Instantiation {
public:
    // Holds references to the name and the document, so it must not outlive them;
    // instantiateWithOwnerTopLevelObjects makes one on its stack for each call.
    Instantiation(const std::string& fileName, const zkv::NibDocument& document)
        : file_(fileName), document_(document) {}

    bool run(const std::shared_ptr<NSObject>& owner, std::vector<std::shared_ptr<NSObject>>* topLevel) {
        // The owner is reachable under the id "owner" with the class the file declares for it,
        // which may be empty; without an owner, any connection that names "owner" fails its
        // lookup.
        if (owner) {
            ids_["owner"] = Made{owner, document_.ownerClass};
        }
        // Only the document's outermost objects become top-level objects; nested ones are reached
        // through their parents.
        std::vector<std::shared_ptr<NSObject>> roots;
        for (const zkv::NibObject& object : document_.objects) {
            std::shared_ptr<NSObject> made = make(object);
            if (!made) {
                return false;
            }
            roots.push_back(made);
        }
        // Connections run after every object exists, so a connection may name an object that the
        // file defines later.
        for (const zkv::NibConnection& connection : document_.connections) {
            if (!connect(connection)) {
                return false;
            }
        }
        // awakeFromNib comes last, after every outlet and action is set, and goes only to
        // responders. Creation order puts keyed children before their parent and unkeyed children
        // after it.
        for (const std::shared_ptr<NSObject>& object : madeInOrder_) {
            if (auto responder = std::dynamic_pointer_cast<NSResponder>(object)) {
                responder->awakeFromNib();
            }
        }
        // The caller's vector is written only on success; on failure it is left untouched.
        if (topLevel != nullptr) {
            *topLevel = std::move(roots);
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // The class name is the one the file declared, used to find outlets and in messages, not the
    // object's dynamic type.
    struct Made {
        std::shared_ptr<NSObject> object;
        std::string className;
    };

    // Always returns false, so callers can return its result directly; a later failure overwrites
    // an earlier message.
    bool fail(int line, const std::string& what) {
        error_ = "interface file " + quoted(file_) + ": line " + std::to_string(line) + ": " + what;
        return false;
    }

    std::shared_ptr<NSObject> make(const zkv::NibObject& node) {
        std::shared_ptr<NSCoder> coder = NSCoder::coder();
        // Properties go in first and keyed children after, so a child with the same key as a
        // property replaces it in the archive.
        for (const auto& [key, value] : node.properties) {
            coder->encodeValueForKey(value, key);
        }
        for (const zkv::NibObject& child : node.children) {
            if (child.key.empty()) {
                continue;
            }
            std::shared_ptr<NSObject> value = make(child);
            if (!value) {
                return nullptr;
            }
            coder->encodeObjectForKey(value, child.key);
        }
        std::shared_ptr<NSObject> object = instantiate(node, coder);
        if (!object || !adoptChildren(node, object)) {
            return nullptr;
        }
        return object;
    }

    std::shared_ptr<NSObject> instantiate(const zkv::NibObject& node, const std::shared_ptr<NSCoder>& coder) {
        // The checks run in this order: the class is known, it has a factory (classes that are
        // only owners have none), and the id is not yet taken. "owner" counts as taken when an
        // owner was given.
        const zkv::NibClassRegistry::Entry* entry = zkv::NibClassRegistry::find(node.className);
        if (entry == nullptr) {
            fail(node.line, "unknown class " + quoted(node.className));
            return nullptr;
        }
        if (!entry->factory) {
            fail(node.line, "class " + quoted(node.className) + " is not made from interface files");
            return nullptr;
        }
        if (!node.id.empty() && ids_.contains(node.id)) {
            fail(node.line, "the id " + quoted(node.id) + " is used twice");
            return nullptr;
        }
        std::shared_ptr<NSObject> object = entry->factory(coder);
        if (!object) {
            fail(node.line, "class " + quoted(node.className) + " refused its archive");
            return nullptr;
        }
        // Objects without an id are still kept alive by madeInOrder_ until the run ends.
        if (!node.id.empty()) {
            ids_[node.id] = Made{object, node.className};
        }
        madeInOrder_.push_back(object);
        return object;
    }

    // Children without a key: subviews of a view, items of a menu, the submenu of a menu item.
    bool adoptChildren(const zkv::NibObject& node, const std::shared_ptr<NSObject>& object) {
        for (const zkv::NibObject& child : node.children) {
            if (!child.key.empty()) {
                continue;
            }
            std::shared_ptr<NSObject> made = make(child);
            if (!made) {
                return false;
            }
            if (!adopt(object, made)) {
                // By this point the child has already been made, registered under its id and
                // queued for awakeFromNib.
                return fail(child.line,
                            quoted(child.className) + " cannot be a child of " + quoted(node.className));
            }
        }
        return true;
    }

    static bool adopt(const std::shared_ptr<NSObject>& parent, const std::shared_ptr<NSObject>& child) {
        // Three pairings are accepted: a view takes a view as a subview, in file order; a menu
        // takes a menu item; and a menu item takes a menu as its submenu. Any other pairing is
        // refused.
        if (auto view = std::dynamic_pointer_cast<NSView>(parent)) {
            auto subview = std::dynamic_pointer_cast<NSView>(child);
            if (subview) {
                view->addSubview(subview);
            }
            return subview != nullptr;
        }
        if (auto menu = std::dynamic_pointer_cast<NSMenu>(parent)) {
            auto item = std::dynamic_pointer_cast<NSMenuItem>(child);
            if (item) {
                menu->addItem(item);
            }
            return item != nullptr;
        }
        auto item = std::dynamic_pointer_cast<NSMenuItem>(parent);
        auto submenu = std::dynamic_pointer_cast<NSMenu>(child);
        if (item && submenu) {
            item->setSubmenu(submenu);
        }
        return item && submenu;
    }

    const Made* lookUp(const std::string& id, int line) {
        auto found = ids_.find(id);
        if (found == ids_.end()) {
            fail(line, "no object with the id " + quoted(id));
            return nullptr;
        }
        return &found->second;
    }

    bool connect(const zkv::NibConnection& connection) {
        // Both ends are looked up before either is checked; when both are missing, the message
        // kept is the one about the destination.
        const Made* source = lookUp(connection.source, connection.line);
        const Made* destination = lookUp(connection.destination, connection.line);
        if (source == nullptr || destination == nullptr) {
            return false;
        }
        if (connection.kind == zkv::NibConnection::Kind::action) {
            return connectAction(*source, *destination, connection);
        }
        // Only the owner can have an empty class name, because every made object's class was found
        // in the registry.
        if (source->className.empty()) {
            return fail(connection.line, "the owner's class is not declared (\"owner ClassName\")");
        }
        const zkv::NibClassRegistry::OutletSetter* setter =
            zkv::NibClassRegistry::findOutlet(source->className, connection.name);
        if (setter == nullptr) {
            return fail(connection.line,
                        "no outlet " + quoted(connection.name) + " on class " + quoted(source->className));
        }
        // The setter refuses when the receiver or the value is not of the outlet's classes.
        if (!(*setter)(*source->object, destination->object)) {
            return fail(connection.line, "the outlet " + quoted(connection.name) + " of " +
                                             quoted(source->className) + " cannot hold a " +
                                             quoted(destination->className));
        }
        return true;
    }

    template <class Sender>
    static bool setAction(NSObject& object, const Made& target, const std::string& selector) {
        // The cast picks the kind of sender; a failed cast lets connectAction try the next kind.
        auto* sender = dynamic_cast<Sender*>(&object);
        if (sender == nullptr) {
            return false;
        }
        sender->setTarget(target.object);
        sender->setAction(selector);
        return true;
    }

    bool connectAction(const Made& source, const Made& target, const zkv::NibConnection& connection) {
        // The target is checked for the selector first, so a wrong action name is reported even
        // when the source cannot send actions.
        if (!target.object->respondsToSelector(connection.name)) {
            return fail(connection.line, quoted(target.className.empty() ? "owner" : target.className) +
                                             " has no action " + quoted(connection.name));
        }
        // NSControl is tried first, then NSMenuItem; an object of neither kind fails.
        if (!setAction<NSControl>(*source.object, target, connection.name) &&
            !setAction<NSMenuItem>(*source.object, target, connection.name)) {
            return fail(connection.line, quoted(connection.source) + " is neither a control nor a menu item");
        }
        return true;
    }

    const std::string& file_;
    const zkv::NibDocument& document_;
    std::map<std::string, Made, std::less<>> ids_;
    std::vector<std::shared_ptr<NSObject>> madeInOrder_;
    std::string error_;
};

} // namespace

std::shared_ptr<NSNib> NSNib::initWithNibNamedBundle(const std::string& name,
                                                     const std::shared_ptr<NSBundle>& bundle,
                                                     std::string* error) {
    // A null bundle means the main bundle.
    const std::shared_ptr<NSBundle>& from = bundle ? bundle : NSBundle::mainBundle();
    std::string path = from->pathForResourceOfType(name, "nib");
    std::ifstream file(path, std::ios::binary);
    // A name that is invalid or has no file gives an empty path, so an empty path and a failed
    // open are both reported as not found.
    if (path.empty() || !file) {
        report("interface file " + quoted(name) + " not found in " + from->resourcePath(), error);
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return initWithText(name, text.str(), error);
}

std::shared_ptr<NSNib> NSNib::initWithText(const std::string& name, std::string_view text,
                                           std::string* error) {
    std::string problem;
    std::optional<zkv::NibDocument> document = zkv::NibParser::parse(text, problem);
    if (!document) {
        report("interface file " + quoted(name) + ": " + problem, error);
        return nullptr;
    }
    return construct<NSNib>(name, std::move(*document));
}

bool NSNib::instantiateWithOwnerTopLevelObjects(const std::shared_ptr<NSObject>& owner,
                                                std::vector<std::shared_ptr<NSObject>>* topLevelObjects,
                                                std::string* error) const {
    // Each call builds a fresh Instantiation, so one NSNib can be instantiated many times, each
    // time into new objects.
    Instantiation instantiation(name_, document_);
    if (!instantiation.run(owner, topLevelObjects)) {
        report(instantiation.error(), error);
        return false;
    }
    return true;
}

NSViewController::NibLoader NSNib::viewControllerLoader() {
    return [](NSViewController& owner, const std::string& nibName) {
        // A nib bundle that is not an NSBundle becomes null here and so falls back to the main
        // bundle.
        auto bundle = std::dynamic_pointer_cast<NSBundle>(owner.nibBundle());
        std::shared_ptr<NSNib> nib = initWithNibNamedBundle(nibName, bundle);
        std::vector<std::shared_ptr<NSObject>> objects;
        // The controller itself is the owner, so the file's connections to "owner" land on it,
        // including the one that sets its view. No error string is passed, so failures go to
        // standard error.
        if (!nib || !nib->instantiateWithOwnerTopLevelObjects(owner.sharedAs<NSViewController>(), &objects)) {
            return false;
        }
        // The file's other objects live as long as the controller: weak outlets to them stay set.
        owner.setTopLevelObjects(std::move(objects));
        // A file that loads without error but never sets the owner's view still counts as a
        // failure.
        if (!owner.isViewLoaded()) {
            report("interface file " + quoted(nibName) + " does not connect the owner's view", nullptr);
        }
        return owner.isViewLoaded();
    };
}

NSApplication::MainInterfaceLoader NSNib::mainInterfaceLoader(const std::string& mainNibName) {
    return [mainNibName] {
        std::vector<std::shared_ptr<NSObject>> objects;
        std::shared_ptr<NSNib> nib = initWithNibNamedBundle(mainNibName, nullptr);
        if (nib) {
            // Failures are reported to standard error; because top-level objects are written only
            // on success, a failed run returns an empty list.
            nib->instantiateWithOwnerTopLevelObjects(NSApplication::sharedApplication(), &objects);
        }
        return objects;
    };
}
