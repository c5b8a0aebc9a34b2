"""The type stubs that ship with the package name what the package has: every public
name, and every public method and property of Library, Entry and EntryFile."""

import ast
import inspect
import os

import zdr


def stub_tree():
    with open(os.path.join(os.path.dirname(zdr.__file__), "__init__.pyi")) as stubs:
        return ast.parse(stubs.read())


def stub_names(body):
    names = set()
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    return names


def public(names):
    return {n for n in names if not n.startswith("_") or n in ("__version__",)}


def test_the_package_ships_its_stubs_and_py_typed():
    folder = os.path.dirname(zdr.__file__)
    assert os.path.isfile(os.path.join(folder, "py.typed"))
    assert public(stub_names(stub_tree().body)) == set(zdr.__all__) | {"__version__"}


def test_every_public_member_is_in_the_stubs():
    classes = {node.name: node for node in stub_tree().body if isinstance(node, ast.ClassDef)}
    for cls in (zdr.Library, zdr.Entry, zdr.EntryFile):
        own = {n for n, _ in inspect.getmembers(cls)
               if not n.startswith("_") and not hasattr(object, n)}
        if cls is zdr.EntryFile:  # io's members are typeshed's
            own = {n for n in own if n in vars(cls)}
        assert own <= stub_names(classes[cls.__name__].body), cls.__name__


def test_stub_signatures_match_the_functions():
    functions = {node.name: node for node in stub_tree().body
                 if isinstance(node, ast.FunctionDef)}
    for name in ("open", "scan"):
        stub = functions[name].args
        written = [a.arg for a in stub.args] + [a.arg for a in stub.kwonlyargs]
        assert written == list(inspect.signature(getattr(zdr, name)).parameters), name
