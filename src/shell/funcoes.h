#pragma once

// The shared helpers in one include.
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesData.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesDocumento.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "shell/funcoes/FuncoesSql.h"
#include "shell/funcoes/FuncoesTexto.h"
